# ThreadSanitizer build (ZOR_TSAN=ON): every target is compiled with
# -fsanitize=thread. scripts/tsan.sh builds the suites whose values cross
# threads and runs them. It cannot be combined with ZOR_SANITIZE.
option(ZOR_TSAN "Build with ThreadSanitizer" OFF)
if(ZOR_TSAN)
  if(ZOR_SANITIZE)
    message(FATAL_ERROR "ZOR_TSAN and ZOR_SANITIZE cannot be combined: build them in separate trees")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
