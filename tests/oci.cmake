# A helper program for the Oracle stand-in's tests that need a second process.
add_executable(zelocirun ${CMAKE_CURRENT_LIST_DIR}/tools/zelocirun.cpp)
target_link_libraries(zelocirun PRIVATE zelsqlcore)
set_target_properties(zelocirun PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${ZEL_BIN_DIR})
foreach(test oci_session_test oci_process_test)
  if(TARGET ${test})
    add_dependencies(${test} zelocirun)
  endif()
endforeach()

# A read-only database file is a write error (ORA-01114), in a mount namespace of its own.
add_test(NAME OciFiles.ReadOnlyFileIsAWriteError
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/oci_readonly_test.sh ${ZEL_BIN_DIR})
set_tests_properties(OciFiles.ReadOnlyFileIsAWriteError PROPERTIES SKIP_RETURN_CODE 77)
