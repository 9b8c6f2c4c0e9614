# cmake --install <build> --prefix <prefix> lays out:
#   bin/                          bbs, bbssetup, bbscheck
#   lib/korvo-bbs/tools/          the DSZ, DOOR1 and DROPDOS stand-ins and DOSDOOR (DSZ built, the rest of tools/)
#   share/korvo-bbs/site/         the sample site: data/ and ansi/ screens, jokes, bulletin,
#                                 files/ a sample file area
#   share/man/man8/               bbs(8), bbssetup(8), bbscheck(8)
#   lib/systemd/system/           korvo-bbs.service and korvo-bbs.socket
include(GNUInstallDirs)

# The stand-ins keep to a directory of their own: names like DSZ belong on
# the board's PATH only, not on every user's.
set(KORVO_TOOLS_DIR lib/korvo-bbs/tools)
set(KORVO_SITE_DIR ${CMAKE_INSTALL_DATADIR}/korvo-bbs/site)
set(KORVO_UNIT_DIR lib/systemd/system)

install(TARGETS bbs bbssetup bbscheck RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS DSZ RUNTIME DESTINATION ${KORVO_TOOLS_DIR})

install(DIRECTORY tools/ DESTINATION ${KORVO_TOOLS_DIR}
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
                         GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
        PATTERN "*.md" EXCLUDE
        PATTERN "dsz" EXCLUDE
        PATTERN "dosdoor" EXCLUDE
        PATTERN "__pycache__" EXCLUDE
        PATTERN "*.pyc" EXCLUDE)

install(DIRECTORY site/data site/ansi site/files DESTINATION ${KORVO_SITE_DIR})
install(FILES site/README.md DESTINATION ${KORVO_SITE_DIR})

install(FILES man/bbs.8 man/bbssetup.8 man/bbscheck.8 DESTINATION ${CMAKE_INSTALL_MANDIR}/man8)

# The service unit names the installed programs, so it is made at install
# time, when the prefix given to cmake --install is known; in a directory
# of its own per prefix, so that installs into two prefixes at once do not
# write the same file.
install(CODE "
  set(KORVO_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  set(KORVO_TOOLSDIR \"\${CMAKE_INSTALL_PREFIX}/${KORVO_TOOLS_DIR}\")
  string(MD5 korvo_prefix_key \"\${CMAKE_INSTALL_PREFIX}\")
  set(korvo_service \"${CMAKE_CURRENT_BINARY_DIR}/systemd/\${korvo_prefix_key}/korvo-bbs.service\")
  configure_file(\"${CMAKE_CURRENT_SOURCE_DIR}/systemd/korvo-bbs.service.in\" \"\${korvo_service}\" @ONLY)
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${KORVO_UNIT_DIR}\" TYPE FILE FILES \"\${korvo_service}\")
")
install(FILES systemd/korvo-bbs.socket DESTINATION ${KORVO_UNIT_DIR})
