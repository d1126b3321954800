# The zelreg tests run the built tool as a process.
if(TARGET zelkprf_zelreg_test AND TARGET zelreg)
  add_dependencies(zelkprf_zelreg_test zelreg)
endif()
