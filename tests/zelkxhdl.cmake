# A program that crashes on demand, for the crash report tests.
add_executable(zelkxhdl_crash ${CMAKE_CURRENT_SOURCE_DIR}/zelkxhdl_crash.cpp)
target_link_libraries(zelkxhdl_crash PRIVATE zelkern)
if(TARGET zelkxhdl_test)
  add_dependencies(zelkxhdl_test zelkxhdl_crash)
endif()
