# `cpack` in the build directory makes a Debian package of what the install rules name, or on
# Windows a ZIP archive: the executable is linked statically and carries its resources, so it needs
# nothing beside it.
if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR DEB)
endif()
set(CPACK_PACKAGE_NAME calvendra)
set(CPACK_PACKAGE_VENDOR "The Calvendra developers")
set(CPACK_PACKAGE_CONTACT "The Calvendra developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Watch a pool of five worker threads share a table of sums")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
# dpkg-shlibdeps adds the libraries the executable links. What it cannot see: Qt's platform
# plugins, without which no window opens, and a font with the Chinese glyphs of the window's texts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-wqy-microhei")
include(CPack)
