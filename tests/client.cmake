# The runtime client's GUI tests: QtTest programs against the real widgets, each run
# under a virtual X server (xvfb-run) from ctest. They write screenshots to
# build/screenshots/.
if(NOT TARGET zeln6rtc)
  return()
endif()
find_program(ZEL_XVFB_RUN xvfb-run REQUIRED)
set(ZEL_CLIENT_TEST_DIR ${CMAKE_CURRENT_SOURCE_DIR}/client)

add_library(zelguitest STATIC ${ZEL_CLIENT_TEST_DIR}/zelguitest.cpp ${ZEL_CLIENT_TEST_DIR}/zelclientsample.cpp)
target_include_directories(zelguitest PUBLIC ${ZEL_CLIENT_TEST_DIR})
target_link_libraries(zelguitest PUBLIC zeln6rtcobj Qt6::Test)
target_compile_definitions(zelguitest PUBLIC
  ZEL_BIN_DIR="${ZEL_BIN_DIR}" ZEL_BUILD_DIR="${CMAKE_BINARY_DIR}" ZEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

# The "HEB" test's catalog: the English texts under the Hebrew name, beside the tests.
set(ZEL_HEB_CATALOG ${CMAKE_BINARY_DIR}/tests/zeln6heb.cat)
add_custom_command(OUTPUT ${ZEL_HEB_CATALOG}
  COMMAND ${CMAKE_COMMAND} -E copy ${ZEL_BIN_DIR}/zeln6enu.cat ${ZEL_HEB_CATALOG}
  DEPENDS catalogs ${ZEL_BIN_DIR}/zeln6enu.cat
  COMMENT "zeln6heb.cat for the client's tests")
add_custom_target(zeln6hebcatalog DEPENDS ${ZEL_HEB_CATALOG})

file(GLOB ZEL_CLIENT_TESTS CONFIGURE_DEPENDS ${ZEL_CLIENT_TEST_DIR}/*_qtest.cpp)
foreach(src ${ZEL_CLIENT_TESTS})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  set_target_properties(${name} PROPERTIES AUTOMOC ON RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE zelguitest)
  add_dependencies(${name} catalogs zeln6help zeln6rtc zelsql zelzmsql zelreg zelwfstool zelpea zeln6hebcatalog)
  add_test(NAME ${name}
    COMMAND ${ZEL_XVFB_RUN} -a -s "-screen 0 1280x900x24" $<TARGET_FILE:${name}>
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "LOCPATH=${ZEL_LOCALE_DIR};QT_QPA_PLATFORM=xcb;NLSPATH=${CMAKE_BINARY_DIR}/tests/%N.cat:${ZEL_BIN_DIR}/%N.cat"
    TIMEOUT 300
    LABELS gui)
endforeach()
