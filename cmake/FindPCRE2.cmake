# Finds PCRE2's 8-bit library through pkg-config (Debian ships no CMake package
# for it) and gives the imported target PCRE2::pcre2_8. Installed beside
# zorConfig.cmake, which finds it again for a consumer of a static zor.
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND AND NOT TARGET PkgConfig::PC_PCRE2_8)
  pkg_check_modules(PC_PCRE2_8 QUIET IMPORTED_TARGET GLOBAL libpcre2-8)
endif()
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(PCRE2 REQUIRED_VARS PC_PCRE2_8_LINK_LIBRARIES VERSION_VAR PC_PCRE2_8_VERSION)
if(PCRE2_FOUND AND NOT TARGET PCRE2::pcre2_8)
  add_library(PCRE2::pcre2_8 INTERFACE IMPORTED GLOBAL)
  target_link_libraries(PCRE2::pcre2_8 INTERFACE PkgConfig::PC_PCRE2_8)
endif()
