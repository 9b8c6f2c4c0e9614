# A fuzzing build: every library is compiled with libFuzzer's coverage and
# the address and undefined-behaviour checks, so the targets of fuzz/ see
# into the code they drive. Only clang has libFuzzer.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "KORVO_FUZZ=ON needs clang (scripts/install-packages --fuzz installs it): "
                      "cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DKORVO_FUZZ=ON")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined)
add_link_options(-fsanitize=address,undefined)
