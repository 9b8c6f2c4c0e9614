# cmake -DSOURCE=... -DBINARY=... -DCOMPILER=clang++ -P run_fuzz.cmake:
# configures and builds the fuzzing build and runs every fuzz target.
if(NOT COMPILER)
  message(FATAL_ERROR "no clang++ found: the fuzz targets need clang and libFuzzer (scripts/install-packages --fuzz)")
endif()
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${ARGN}")
  endif()
endfunction()
run(${CMAKE_COMMAND} -S ${SOURCE} -B ${BINARY} -DCMAKE_CXX_COMPILER=${COMPILER} -DKORVO_FUZZ=ON)
run(${CMAKE_COMMAND} --build ${BINARY} --target fuzzers -j4)
run(${CMAKE_CTEST_COMMAND} --test-dir ${BINARY} -L fuzz -j4 --output-on-failure)
