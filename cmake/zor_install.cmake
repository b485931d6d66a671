# Install rules and the package files: the libraries, the public headers, the
# version header, the exported targets, zorConfig.cmake and zor.pc. Called
# once, after every zor library is defined.
include(CMakePackageConfigHelpers)

# The public headers: the include/zor tree as it stands, and the generated
# version header. Internal headers live under src/ and platform/ and are never installed.
function(zor_install_headers)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/zor/ DESTINATION ${ZOR_INSTALL_INCLUDEDIR} FILES_MATCHING PATTERN "*.h")
  install(FILES ${PROJECT_BINARY_DIR}/include/zor_version.h ${PROJECT_BINARY_DIR}/include/zor_export.h DESTINATION ${ZOR_INSTALL_INCLUDEDIR})
endfunction()

# The packages behind the targets the zor libraries link, each once, in the
# order first linked; a linked imported target that no zor_dependency() names
# stops the configure (the installed config could not find it again).
function(zor_linked_packages out)
  zor_libraries(libs)
  set(packages "")
  foreach(lib IN LISTS libs)
    get_property(links GLOBAL PROPERTY ZOR_LINKS_OF_${lib})
    foreach(link IN LISTS links)
      get_property(package GLOBAL PROPERTY ZOR_DEPENDENCY_OF_${link})
      if(NOT package)
        message(FATAL_ERROR "zor: ${lib} links ${link}, but no zor_dependency() names the package that gives it")
      endif()
      list(APPEND packages ${package})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES packages)
  set(${out} ${packages} PARENT_SCOPE)
endfunction()

function(zor_install_package)
  zor_libraries(libs)
  zor_linked_packages(packages)
  set(cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/zor)

  install(TARGETS ${libs} zor EXPORT zorTargets
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
          RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
          INCLUDES DESTINATION ${ZOR_INSTALL_INCLUDEDIR})
  install(EXPORT zorTargets NAMESPACE zor:: DESTINATION ${cmake_dir})
  zor_install_headers()

  # zorConfig.cmake: find_dependency for each linked package.
  set(ZOR_FIND_DEPENDENCIES "")
  set(pc_modules "")
  foreach(package IN LISTS packages)
    get_property(find_args GLOBAL PROPERTY ZOR_DEPENDENCY_FIND_${package})
    list(JOIN find_args " " find_args)
    string(STRIP "find_dependency(${package} ${find_args}" line)
    string(APPEND ZOR_FIND_DEPENDENCIES "${line})\n")
    get_property(modules GLOBAL PROPERTY ZOR_DEPENDENCY_PKGCONFIG_${package})
    list(APPEND pc_modules ${modules})
  endforeach()
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/zorConfig.cmake.in ${PROJECT_BINARY_DIR}/zorConfig.cmake
                                INSTALL_DESTINATION ${cmake_dir})
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/zorConfigVersion.cmake COMPATIBILITY SameMajorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/zorConfig.cmake ${PROJECT_BINARY_DIR}/zorConfigVersion.cmake
                ${PROJECT_SOURCE_DIR}/cmake/FindPCRE2.cmake DESTINATION ${cmake_dir})

  # zor.pc: the libraries in link order (each before what it depends on).
  list(REVERSE libs)
  set(ZOR_PC_LIBS "")
  foreach(lib IN LISTS libs)
    string(APPEND ZOR_PC_LIBS " -l${lib}")
  endforeach()
  list(JOIN pc_modules ", " pc_modules)
  # A shared zor brings its dependencies along, so they stay private; static
  # libraries leave them to the consumer's link, so they must be required.
  if(BUILD_SHARED_LIBS)
    set(ZOR_PC_REQUIRES "")
    set(ZOR_PC_REQUIRES_PRIVATE "${pc_modules}")
    set(ZOR_PC_LIBS_PRIVATE "${CMAKE_THREAD_LIBS_INIT}")
  else()
    set(ZOR_PC_REQUIRES "${pc_modules}")
    set(ZOR_PC_REQUIRES_PRIVATE "")
    string(APPEND ZOR_PC_LIBS " ${CMAKE_THREAD_LIBS_INIT}")
    set(ZOR_PC_LIBS_PRIVATE "")
  endif()
  string(STRIP "${ZOR_PC_LIBS}" ZOR_PC_LIBS)
  # The prefix is found from where zor.pc lies, so an install moved or made
  # with cmake --install --prefix stays right.
  set(pc_dir ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  file(RELATIVE_PATH ZOR_PC_PREFIX ${pc_dir} ${CMAKE_INSTALL_PREFIX})
  string(REGEX REPLACE "/$" "" ZOR_PC_PREFIX "${ZOR_PC_PREFIX}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/zor.pc.in ${PROJECT_BINARY_DIR}/zor.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/zor.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()
