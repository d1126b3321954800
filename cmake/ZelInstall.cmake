# What `cmake --install` puts where, and the Debian package that cpack makes of it.
#
# Installed layout (prefix /usr in the package):
#   bin/                      the programs
#   lib/orvane/               libzelkernn, the client's private library
#   share/orvane/             message catalogs and the client's help collection, found by
#                             the programs as <their folder>/../share/orvane
#   share/orvane/sql/         mksample.sh and the sample scripts (bin/mksample links to it)
#   share/man/man1/           the manual pages
#   /etc/orvane/registry.reg  an example registry file (a conffile, group orvane only)
#   /var/lib/orvane/db/       the databases' home, owned by the system user orvane
# The last two are absolute whatever the prefix: the programs look for them there.
set(ZEL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/orvane)

foreach(program zelzm340 zelreg zelcodepage zelsql zelzmsql zelwfstool zelpea zeln6rtc)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
# libzelkernn is the client's own: a private folder, found through the client's run path.
if(TARGET zelkernn)
  install(TARGETS zelkernn LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/orvane)
endif()
if(TARGET zeln6rtc)
  set_target_properties(zeln6rtc PROPERTIES INSTALL_RPATH "\$ORIGIN/../${CMAKE_INSTALL_LIBDIR}/orvane")
endif()

install(DIRECTORY ${ZEL_BIN_DIR}/ DESTINATION ${ZEL_DATA_DIR}
        FILES_MATCHING PATTERN "*.cat" PATTERN "*.qhc" PATTERN "*.qch")
install(PROGRAMS ${PROJECT_SOURCE_DIR}/platform/sql/mksample.sh DESTINATION ${ZEL_DATA_DIR}/sql)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/platform/sql/samples DESTINATION ${ZEL_DATA_DIR}/sql)
install(CODE "file(CREATE_LINK ../share/orvane/sql/mksample.sh
              \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/mksample SYMBOLIC)")

install(FILES ${PROJECT_SOURCE_DIR}/packaging/registry.reg
        DESTINATION /etc/orvane)
install(DIRECTORY DESTINATION /var/lib/orvane/db)
set(ZEL_CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${ZEL_CHANGELOG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/gzip.sh ${PROJECT_SOURCE_DIR}/packaging/changelog ${ZEL_CHANGELOG}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)
add_custom_target(changelog ALL DEPENDS ${ZEL_CHANGELOG})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${ZEL_CHANGELOG}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(TARGET zeln6rtc)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/zeln6rtc.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/zeln6rtc.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

# cpack -G DEB: one package; the shared libraries' packages are computed by
# dpkg-shlibdeps from the programs, never listed by hand.
set(CPACK_PACKAGE_NAME orvane)
set(CPACK_PACKAGE_VERSION 3.4.0)
set(CPACK_PACKAGE_VENDOR "The Orvane project")
set(CPACK_PACKAGE_CONTACT "Orvane maintainers <maintainers@orvane.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "workflow runtime tools and client of the Orvane product")
set(CPACK_PACKAGE_DESCRIPTION
    "The migration utility zelzm340 for Orvane runtime databases (3.3.0 and\n3.3.2 to 3.4.0), the runtime client zeln6rtc, and the administrator tools\nzelreg, zelsql, zelwfs and zelcodepage, with the embedded database they\nrun on.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "adduser")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/postinst
    ${PROJECT_SOURCE_DIR}/packaging/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
