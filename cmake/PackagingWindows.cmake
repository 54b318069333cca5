# What a Windows user downloads: a portable zip of the program's folder and a
# per-user installer, both made by the target alertwell_windows_packages into
# the build folder (scripts/build-windows.sh builds it). The folder holds the
# program, the Qt DLLs and plugins it loads and nothing more, the C++
# runtime's DLLs, the manual, the sound and the header sample.

# Qt's DLLs and the two plugins the program loads: the Windows platform and
# the native style. Pictures are pixels and PNG is built into Qt's Gui, so no
# image plugin is needed.
find_package(Qt6 REQUIRED COMPONENTS Core Gui Widgets)
foreach(module Core Gui Widgets)
  install(FILES $<TARGET_FILE:Qt6::${module}> DESTINATION .)
endforeach()
get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(qt_prefix ${qt_core_dll} DIRECTORY)
get_filename_component(qt_prefix ${qt_prefix} DIRECTORY)
install(FILES ${qt_prefix}/plugins/platforms/qwindows.dll DESTINATION platforms)
install(FILES ${qt_prefix}/plugins/styles/qwindowsvistastyle.dll DESTINATION styles)

# The runtime DLLs of Debian's mingw-w64 (posix threads) that Qt and the
# program share.
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${dll_path}" OR NOT EXISTS "${dll_path}")
    message(FATAL_ERROR "The compiler does not know where ${dll} is (${dll_path})")
  endif()
  install(FILES ${dll_path} DESTINATION .)
endforeach()

find_program(ALERTWELL_MAKENSIS makensis)
set(package_base alertwell-${PROJECT_VERSION})
add_custom_target(alertwell_windows_packages
  COMMAND ${CMAKE_COMMAND}
          -DBUILD_DIR=${CMAKE_BINARY_DIR}
          -DSTAGE=${CMAKE_BINARY_DIR}/stage/${package_base}-windows
          -DZIP=${CMAKE_BINARY_DIR}/${package_base}-windows.zip
          -DSETUP=${CMAKE_BINARY_DIR}/${package_base}-setup.exe
          -DNSIS_TEMPLATE=${PROJECT_SOURCE_DIR}/resources/windows/installer.nsi.in
          -DICON=${CMAKE_BINARY_DIR}/src/app/alertwell.ico
          -DVERSION=${PROJECT_VERSION}
          -DMAKENSIS=${ALERTWELL_MAKENSIS}
          -DSTRIP=${CMAKE_STRIP}
          -P ${PROJECT_SOURCE_DIR}/cmake/MakeWindowsPackages.cmake
  DEPENDS alertwell
  COMMENT "Making ${package_base}-windows.zip and ${package_base}-setup.exe"
  VERBATIM)
