# Message catalog tests: a catalog of test texts beside the test programs, and a
# probe program that runs catalogs and the mirror in a fresh process, so that the
# process-wide state (first module, console conversion) starts clean each time.
set(ZEL_TEST_CATALOG ${CMAKE_BINARY_DIR}/tests/zeltstenu.cat)
add_custom_command(OUTPUT ${ZEL_TEST_CATALOG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/tests
  COMMAND ${CMAKE_COMMAND} -E remove -f ${ZEL_TEST_CATALOG}
  COMMAND gencat ${ZEL_TEST_CATALOG} ${CMAKE_CURRENT_SOURCE_DIR}/zeltstenu.msg
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/zeltstenu.msg
  COMMENT "gencat zeltstenu.cat")
add_custom_target(zeltestcatalog DEPENDS ${ZEL_TEST_CATALOG})

add_executable(zelkmsgprobe ${CMAKE_CURRENT_SOURCE_DIR}/probe/zelkmsgprobe.cpp)
target_link_libraries(zelkmsgprobe PRIVATE zelzm)
set_target_properties(zelkmsgprobe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)

foreach(name zelkmsg_test zelzmmsm_test)
  if(TARGET ${name})
    add_dependencies(${name} zeltestcatalog zelkmsgprobe catalogs)
  endif()
endforeach()
