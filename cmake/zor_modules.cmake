# Helpers that turn folders into targets. Every path starts from zor's own
# folders (PROJECT_SOURCE_DIR), so zor builds the same as the top-level project
# and as a subproject (add_subdirectory, FetchContent).

# zor_dependency(<Package> TARGETS <imported target>... [PKGCONFIG <module>...] [FIND <find_package args>...])
# Finds a package that a zor library links and records it: the installed
# zorConfig.cmake finds it again (find_dependency) and zor.pc names its
# pkg-config modules, but only when one of TARGETS is actually linked.
function(zor_dependency package)
  cmake_parse_arguments(ARG "" "" "TARGETS;PKGCONFIG;FIND" ${ARGN})
  find_package(${package} ${ARG_FIND} REQUIRED)
  foreach(target IN LISTS ARG_TARGETS)
    if(NOT TARGET ${target})
      message(FATAL_ERROR "zor: find_package(${package}) gave no target ${target}")
    endif()
    set_property(GLOBAL PROPERTY ZOR_DEPENDENCY_OF_${target} ${package})
  endforeach()
  set_property(GLOBAL PROPERTY ZOR_DEPENDENCY_PKGCONFIG_${package} ${ARG_PKGCONFIG})
  set_property(GLOBAL PROPERTY ZOR_DEPENDENCY_FIND_${package} ${ARG_FIND})
endfunction()

# zor_library(name [STATIC] DIRS dir... [DEPS zor library...] [LINKS target...])
# A library from every .cpp in the folders (static, or shared when
# BUILD_SHARED_LIBS is on; always static with STATIC). DEPS are zor libraries defined before it (linked
# publicly); LINKS are targets of packages found with zor_dependency, linked
# privately (no public header includes theirs). A folder that is missing
# or holds no .cpp file stops the configure: a target is never dropped.
function(zor_library name)
  cmake_parse_arguments(ARG "STATIC" "" "DIRS;DEPS;LINKS" ${ARGN})
  set(sources "")
  foreach(dir IN LISTS ARG_DIRS)
    if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${dir})
      message(FATAL_ERROR "zor: ${name} expects the folder ${PROJECT_SOURCE_DIR}/${dir}, which is missing")
    endif()
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    if(NOT found)
      message(FATAL_ERROR "zor: ${name} expects .cpp files in ${PROJECT_SOURCE_DIR}/${dir}, which has none")
    endif()
    list(APPEND sources ${found})
  endforeach()
  if(ARG_STATIC)
    add_library(${name} STATIC ${sources})
  else()
    add_library(${name} ${sources})
  endif()
  add_library(zor::${name} ALIAS ${name})
  # Shared pieces find each other where they are installed, wherever that is.
  set_target_properties(${name} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
                                           INSTALL_RPATH "$ORIGIN")
  # Only what the public headers mark ZOR_EXPORT leaves a shared library;
  # internals and inline members stay hidden.
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  target_compile_features(${name} PUBLIC cxx_std_20)
  # Public: the one include tree (include/zor, as installed) and the generated
  # version header. Private: the internal/ folders of src/ and platform/, which
  # no consumer sees; tests and fuzz targets reach them through zor_internal_headers.
  target_include_directories(
    ${name} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include/zor> $<BUILD_INTERFACE:${PROJECT_BINARY_DIR}/include>
                   $<INSTALL_INTERFACE:${ZOR_INSTALL_INCLUDEDIR}>
            PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE ZOR_TELEMETRY_HOST="${ZOR_TELEMETRY_HOST}")
  foreach(dep IN LISTS ARG_DEPS)
    if(NOT TARGET ${dep})
      message(FATAL_ERROR "zor: ${name} depends on ${dep}, which is not defined (yet)")
    endif()
  endforeach()
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_LINKS})
  set_property(GLOBAL APPEND PROPERTY ZOR_LIBRARIES ${name})
  set_property(GLOBAL PROPERTY ZOR_LINKS_OF_${name} ${ARG_LINKS})
endfunction()

# zor_libraries(<variable>): the zor libraries in the order they were defined
# (each after what it depends on).
function(zor_libraries out)
  get_property(libs GLOBAL PROPERTY ZOR_LIBRARIES)
  set(${out} ${libs} PARENT_SCOPE)
endfunction()

# One program per .cpp file of the folder, linked with the whole library.
function(zor_programs dir)
  file(GLOB programs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  foreach(src IN LISTS programs)
    get_filename_component(prog ${src} NAME_WE)
    add_executable(${prog} ${src})
    target_link_libraries(${prog} PRIVATE zor::zor)
  endforeach()
endfunction()

# One GoogleTest executable per sub-folder of tests/ (tests/support is shared;
# tests/consumer holds the consumer programs that scripts/consumer-test.sh
# builds against an installed zor).
function(zor_test_suites dir)
  file(GLOB support CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/support/*.cpp)
  file(GLOB suites LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/${dir}/*)
  foreach(suite_dir IN LISTS suites)
    if(NOT IS_DIRECTORY ${suite_dir})
      continue()
    endif()
    get_filename_component(suite ${suite_dir} NAME)
    if(suite STREQUAL "support" OR suite STREQUAL "consumer")
      continue()
    endif()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${suite_dir}/*.cpp)
    if(NOT sources)
      continue()
    endif()
    set(target ${suite}_tests)
    add_executable(${target} ${sources} ${support})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    # A suite links only the piece it tests (and what that piece needs), so a
    # module still in progress elsewhere cannot break its link.
    set(libs zor::zor)
    if(DEFINED ZOR_SUITE_LIBS_${suite})
      set(libs "")
      foreach(lib IN LISTS ZOR_SUITE_LIBS_${suite})
        if(TARGET ${lib})
          list(APPEND libs ${lib})
        endif()
      endforeach()
    endif()
    target_link_libraries(${target} PRIVATE ${libs} zor_internal_headers GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${target} PRIVATE ZOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endforeach()
endfunction()
