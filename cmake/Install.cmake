# Desktop integration and the shipped files, installed beside the program.
# (The program itself is installed by src/app, the synthesized copy.wav by
# src/platform, where it is made.)

# The program looks for its shipped files in ALERTWELL_DATA_DIR; a cached
# value left from an earlier prefix would send it to the wrong folder.
if(NOT WIN32 AND NOT ALERTWELL_DATA_DIR STREQUAL "${CMAKE_INSTALL_FULL_DATADIR}/alertwell")
  message(WARNING
    "ALERTWELL_DATA_DIR is ${ALERTWELL_DATA_DIR}, but the shipped files are installed in "
    "${CMAKE_INSTALL_FULL_DATADIR}/alertwell; the installed program finds them only through "
    "its relocated-install fallback. Reconfigure with -UALERTWELL_DATA_DIR to follow the prefix.")
endif()

install(FILES ${PROJECT_SOURCE_DIR}/data/header.txt DESTINATION ${ALERTWELL_INSTALL_DATA_DIR})

# The manual is written separately; a tree without it still installs. The
# folder is watched so that a manual added later is picked up by the build.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs)
if(EXISTS ${PROJECT_SOURCE_DIR}/docs/manual.html)
  install(FILES ${PROJECT_SOURCE_DIR}/docs/manual.html DESTINATION ${ALERTWELL_INSTALL_DATA_DIR})
  # Its pictures, beside it as in docs/.
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/screenshots DESTINATION ${ALERTWELL_INSTALL_DATA_DIR}
          FILES_MATCHING PATTERN "*.png")
else()
  message(STATUS "docs/manual.html not found: the manual is not installed")
endif()

# The desktop's menu entry and icons (Linux).
if(NOT WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/data/alertwell.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

  install(FILES ${PROJECT_SOURCE_DIR}/resources/alertwell.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  foreach(size IN LISTS ALERTWELL_ICON_SIZES)
    install(FILES ${ALERTWELL_ICON_DIR}/${size}x${size}/apps/alertwell.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()

  # What a distribution's package and software centre look for: the licence,
  # the release history and the manual page (compressed as Debian wants them,
  # see cmake/InstallData.cmake), and the AppStream metainfo.
  set(ALERTWELL_INSTALL_DOC ${CMAKE_INSTALL_DATADIR}/doc/alertwell)
  install(FILES ${PROJECT_SOURCE_DIR}/data/package/copyright DESTINATION ${ALERTWELL_INSTALL_DOC})
  install(FILES ${ALERTWELL_COMPRESSED_DIR}/changelog.gz DESTINATION ${ALERTWELL_INSTALL_DOC})
  install(FILES ${ALERTWELL_COMPRESSED_DIR}/alertwell.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${PROJECT_SOURCE_DIR}/data/example.alertwell.Alertwell.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
else()
  # The licence, beside the program, under a name Windows opens.
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
endif()
