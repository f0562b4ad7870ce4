# The sanitizer build (make sanitize, make fuzz): every target compiled with
# AddressSanitizer and UndefinedBehaviorSanitizer, in a build folder of its
# own. With clang the code is also instrumented for libFuzzer's coverage, so
# the fuzz targets (fuzz/) link against the same libraries.
option(DRAVIK_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(DRAVIK_SANITIZE)
  set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    list(APPEND sanitizers -fsanitize=fuzzer-no-link)
  endif()
  add_compile_options(${sanitizers})
  add_link_options(-fsanitize=address,undefined)
endif()
