# The Debian package, built from the plain build and unpacked into a scratch root.
if(NOT ZEL_SANITIZE)
  add_test(NAME Package.DebInstallsAndMigrates
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/package_test.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(Package.DebInstallsAndMigrates PROPERTIES LABELS package TIMEOUT 600)
endif()
