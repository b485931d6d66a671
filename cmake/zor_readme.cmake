# The README's C++ examples as tests: every ```cpp block of README.md is a whole
# program, built against the libraries as it stands (readme_example_<n>) and
# run in ctest as readme_example.<n>; a ```text block after it (before the
# next heading) is what it must print, byte for byte. The blocks are taken
# again whenever README.md changes.
function(zor_readme_examples)
  set(readme ${PROJECT_SOURCE_DIR}/README.md)
  set(out ${PROJECT_BINARY_DIR}/readme_examples)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${readme})
  # Taken into a fresh folder, then copied where they build only when they
  # differ, so that a configure rebuilds only the examples that changed.
  file(REMOVE_RECURSE ${out}/taken)
  file(MAKE_DIRECTORY ${out}/taken)
  execute_process(COMMAND awk -v OUT=${out}/taken -f ${PROJECT_SOURCE_DIR}/cmake/readme_examples.awk ${readme}
                  RESULT_VARIABLE failed)
  file(GLOB kept ${out}/example_*)
  foreach(file IN LISTS kept)
    get_filename_component(name ${file} NAME)
    if(NOT EXISTS ${out}/taken/${name})
      file(REMOVE ${file})
    endif()
  endforeach()
  file(GLOB taken ${out}/taken/example_*)
  foreach(file IN LISTS taken)
    get_filename_component(name ${file} NAME)
    file(COPY_FILE ${file} ${out}/${name} ONLY_IF_DIFFERENT)
  endforeach()
  file(GLOB examples ${out}/example_*.cpp)
  if(failed OR NOT examples)
    message(FATAL_ERROR "zor: no C++ example could be taken from ${readme}")
  endif()
  foreach(src IN LISTS examples)
    get_filename_component(name ${src} NAME_WE)
    string(REPLACE "example_" "" n ${name})
    add_executable(readme_${name} ${src})
    target_link_libraries(readme_${name} PRIVATE zor::zor)
    if(EXISTS ${out}/${name}.txt)
      add_test(NAME readme_example.${n} COMMAND sh -c "\"$1\" >\"$3\" && diff -u \"$2\" \"$3\"" sh
                                                  $<TARGET_FILE:readme_${name}> ${out}/${name}.txt ${out}/${name}.printed)
    else()
      add_test(NAME readme_example.${n} COMMAND readme_${name})
    endif()
  endforeach()
endfunction()
