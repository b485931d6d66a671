# The narrow-text rule of DV: 8-bit text does not compile, and the message
# names the call to use. Each case is an object library left out of the
# build; its test builds it and passes only on that message. The control
# case, which names the encoding, is built with everything else.
set(zor_narrow_text_source ${CMAKE_CURRENT_LIST_DIR}/narrow_text_dv.cc)
add_library(narrow_text_control OBJECT ${zor_narrow_text_source})
target_compile_definitions(narrow_text_control PRIVATE ZOR_NARROW_TEXT_CONTROL)
target_link_libraries(narrow_text_control PRIVATE zor_docjson)
foreach(form string literal)
  add_library(narrow_text_${form} OBJECT EXCLUDE_FROM_ALL ${zor_narrow_text_source})
  target_link_libraries(narrow_text_${form} PRIVATE zor_docjson)
  if(form STREQUAL "literal")
    target_compile_definitions(narrow_text_${form} PRIVATE ZOR_NARROW_TEXT_LITERAL)
  endif()
  add_test(NAME docjson_narrow_text_${form}_does_not_compile
           COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target narrow_text_${form})
  set_tests_properties(docjson_narrow_text_${form}_does_not_compile PROPERTIES
    PASS_REGULAR_EXPRESSION "DV of 8-bit text: call DVUtf8\\(text\\) for UTF-8"
    FAIL_REGULAR_EXPRESSION "Built target narrow_text_${form}"
    RESOURCE_LOCK zor_build_tree)
endforeach()
