# Fuzzing (ZOR_FUZZ=ON, clang only): every target is compiled with coverage
# instrumentation for libFuzzer under AddressSanitizer and
# UndefinedBehaviorSanitizer, and fuzz/ builds libFuzzer programs
# (scripts/fuzz.sh). Without it, fuzz/ builds corpus replays that run in ctest.
option(ZOR_FUZZ "Build the fuzz targets as libFuzzer programs (clang)" OFF)
if(ZOR_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZOR_FUZZ needs clang (libFuzzer): configure with CXX=clang++")
  endif()
  if(NOT ZOR_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
