# A Debian package of the installed program.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "alertwell")
set(CPACK_PACKAGE_VENDOR "Alertwell")
set(CPACK_PACKAGE_CONTACT "Alertwell developers <alertwell@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Message box designer and code generator for Visual Basic")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_SECTION "devel")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Library dependencies are read from the binary; the rest are listed here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
