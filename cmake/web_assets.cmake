# The web line's page, built into bbs: our own files of web/ and the
# terminal (xterm.js and its canvas renderer) installed by npm from the
# committed web/package-lock.json, so a caller's browser fetches nothing
# from anywhere but the board.
find_program(NPM npm)
if(NOT NPM)
  message(FATAL_ERROR "npm builds the web line's terminal: run scripts/install-packages "
                      "(or apt-get install npm), or configure with -DKORVO_WEB=OFF for a board "
                      "without the web line")
endif()
set(WEB_NPM ${CMAKE_BINARY_DIR}/web-npm)
set(WEB_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/web)
set(WEB_XTERM_JS ${WEB_NPM}/node_modules/@xterm/xterm/lib/xterm.js)
set(WEB_XTERM_CSS ${WEB_NPM}/node_modules/@xterm/xterm/css/xterm.css)
set(WEB_CANVAS_JS ${WEB_NPM}/node_modules/@xterm/addon-canvas/lib/addon-canvas.js)
set(WEB_INDEX_HTML ${WEB_SOURCE}/index.html)
set(WEB_TERMINAL_JS ${WEB_SOURCE}/terminal.js)
file(MAKE_DIRECTORY ${WEB_NPM})
add_custom_command(
  OUTPUT ${WEB_XTERM_JS} ${WEB_XTERM_CSS} ${WEB_CANVAS_JS}
  COMMAND ${CMAKE_COMMAND} -E copy ${WEB_SOURCE}/package.json ${WEB_SOURCE}/package-lock.json ${WEB_NPM}
  COMMAND ${NPM} ci --ignore-scripts --no-audit --no-fund --loglevel=error
  # npm keeps the packages' own times; the outputs are new as of now.
  COMMAND ${CMAKE_COMMAND} -E touch ${WEB_XTERM_JS} ${WEB_XTERM_CSS} ${WEB_CANVAS_JS}
  WORKING_DIRECTORY ${WEB_NPM}
  DEPENDS ${WEB_SOURCE}/package.json ${WEB_SOURCE}/package-lock.json
  COMMENT "Installing the web terminal from web/package-lock.json")
add_custom_target(web_terminal DEPENDS ${WEB_XTERM_JS} ${WEB_XTERM_CSS} ${WEB_CANVAS_JS})

set(WEB_ASSETS_DATA ${CMAKE_BINARY_DIR}/web_assets_data.cpp)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/web_assets_data.cpp.in ${WEB_ASSETS_DATA} @ONLY)
set_source_files_properties(${WEB_ASSETS_DATA} PROPERTIES OBJECT_DEPENDS
  "${WEB_XTERM_JS};${WEB_XTERM_CSS};${WEB_CANVAS_JS};${WEB_INDEX_HTML};${WEB_TERMINAL_JS}")
target_sources(korvo_platform_transports PRIVATE ${WEB_ASSETS_DATA})
add_dependencies(korvo_platform_transports web_terminal)
