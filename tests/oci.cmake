# A helper program for the Oracle stand-in's tests that need a second process.
add_executable(zelocirun ${CMAKE_CURRENT_LIST_DIR}/tools/zelocirun.cpp)
target_link_libraries(zelocirun PRIVATE zelsqlcore)
set_target_properties(zelocirun PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZEL_BIN_DIR})
foreach(test oci_session_test oci_process_test)
  if(TARGET ${test})
    add_dependencies(${test} zelocirun)
  endif()
endforeach()
