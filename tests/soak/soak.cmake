# The long runs (KORVO_SOAK=ON): 1,000 calls in a row, 200 kills, 1,000
# small transfers on each kind of line, a file of over 100 MB through every
# protocol, and every fuzz target for a bounded time. They carry the label soak, so a plain `ctest` of a default build
# never has them and `ctest -L soak` runs them.
# Each python run keeps at most eight boards going at once.
set(KORVO_SOAK_ENVIRONMENT "KORVO_BUILD=${CMAKE_BINARY_DIR};KORVO_SOURCE=${CMAKE_SOURCE_DIR}")
foreach(run test_soak test_crash)
  add_test(NAME soak.${run}
           COMMAND ${PYTHON3} -m pytest -q -rP -n 8 -p no:cacheprovider ${CMAKE_CURRENT_LIST_DIR}/${run}.py)
  set_tests_properties(soak.${run} PROPERTIES ENVIRONMENT "${KORVO_SOAK_ENVIRONMENT}"
                       TIMEOUT 5400 LABELS soak RUN_SERIAL TRUE)
endforeach()
# A thousand small transfers in one call on each kind of line.
add_test(NAME soak.test_transfer_soak
         COMMAND ${PYTHON3} -m pytest -q -rP -n 3 -p no:cacheprovider
                 ${CMAKE_CURRENT_LIST_DIR}/test_transfer_soak.py)
set_tests_properties(soak.test_transfer_soak PROPERTIES ENVIRONMENT "${KORVO_SOAK_ENVIRONMENT}"
                     TIMEOUT 5400 LABELS soak RUN_SERIAL TRUE)
# The file of over 100 MB, through the board by every protocol and line.
add_test(NAME soak.test_big_transfer
         COMMAND ${PYTHON3} -m pytest -q -rP -n 4 -p no:cacheprovider
                 ${CMAKE_CURRENT_LIST_DIR}/test_big_transfer.py)
set_tests_properties(soak.test_big_transfer PROPERTIES ENVIRONMENT "${KORVO_SOAK_ENVIRONMENT}"
                     TIMEOUT 5400 LABELS soak RUN_SERIAL TRUE)

if(KORVO_FUZZ)
  # This build is the fuzzing build: fuzz/ registers its targets itself.
  return()
endif()
# The fuzz targets need clang: a fuzzing build beside this one is made,
# built and run from here.
find_program(KORVO_CLANGXX NAMES clang++ clang++-14)
add_test(NAME soak.fuzz
         COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR} -DBINARY=${CMAKE_BINARY_DIR}/fuzz
                 -DCOMPILER=${KORVO_CLANGXX} -P ${CMAKE_CURRENT_LIST_DIR}/run_fuzz.cmake)
set_tests_properties(soak.fuzz PROPERTIES TIMEOUT 5400 LABELS soak RUN_SERIAL TRUE)
