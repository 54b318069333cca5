# A Debian package of the installed program: cpack -G DEB in the build folder.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "alertwell")
set(CPACK_PACKAGE_VENDOR "Alertwell")
# The project's own address: the one its commits carry.
set(CPACK_PACKAGE_CONTACT "Alertwell maintainers <maintainers@users.noreply.c-seed-b3dfe14b.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Message box designer and code generator for Visual Basic")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The long description; CPack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Alertwell designs a message box (caption, message, icon, button set, default
button, system-modal), shows it for a test, and writes the Visual Basic code
that shows it: onto the clipboard, or pasted at the caret of the Visual Basic
IDE running under Wine. Designs are kept as named templates; lines in the IDE
can be commented and uncommented, and a code header copied with the date and
time filled in.
.
Direct paste needs an X11 session (or XWayland).")
set(CPACK_DEBIAN_PACKAGE_SECTION "devel")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)

# The package installs under /usr whatever the build's prefix. The program
# was compiled to look for its files under CMAKE_INSTALL_PREFIX, so the two
# must agree or it only finds them through its relocation fallback.
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
if(NOT CMAKE_INSTALL_PREFIX STREQUAL CPACK_PACKAGING_INSTALL_PREFIX)
  message(STATUS "CMAKE_INSTALL_PREFIX is ${CMAKE_INSTALL_PREFIX}: configure with "
                 "-DCMAKE_INSTALL_PREFIX=/usr to build the Debian package")
endif()
set(CPACK_STRIP_FILES ON)

# Library dependencies are read from the binary. What is loaded at run time
# the binary does not show: Qt's platform plugins (in libqt6gui6 on Debian 12,
# split out into qt6-qpa-plugins elsewhere) and libcanberra, opened at the
# first copy sound. Every picture is drawn at build time: no SVG at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libcanberra0")
# xdg-open shows the manual in the browser.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
