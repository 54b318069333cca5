# Run by the target alertwell_windows_packages (cmake -P): installs the build
# into a fresh folder, zips that folder, and makes the installer from it with
# NSIS. The installer's uninstaller removes exactly the files it installed,
# so the user's settings (Alertwell.ini, its backup, header.txt as edited)
# stay.
file(REMOVE_RECURSE ${STAGE})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${STAGE} --strip
                RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "Installing into ${STAGE} failed")
endif()

# The DLLs come with their symbols; a user has no use for them.
file(GLOB_RECURSE binaries ${STAGE}/*.dll ${STAGE}/*.exe)
execute_process(COMMAND ${STRIP} --strip-unneeded ${binaries} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "Stripping the program's files failed")
endif()

get_filename_component(stage_parent ${STAGE} DIRECTORY)
get_filename_component(stage_name ${STAGE} NAME)
file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip ${stage_name}
                WORKING_DIRECTORY ${stage_parent} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "Making ${ZIP} failed")
endif()

if(NOT MAKENSIS)
  message(FATAL_ERROR "makensis is missing (apt-get install nsis): the installer cannot be made")
endif()
# The files as NSIS lines: what to install, and what to remove again. The
# header sample is installed only where none is yet (the user's edits win)
# and never removed.
file(GLOB_RECURSE files RELATIVE ${STAGE} ${STAGE}/*)
list(SORT files)
set(NSIS_INSTALL_FILES "")
set(NSIS_REMOVE_FILES "")
set(folders "")
foreach(file IN LISTS files)
  string(REPLACE "/" "\\" win ${file})
  get_filename_component(folder ${file} DIRECTORY)
  string(REPLACE "/" "\\" win_folder "${folder}")
  set(out "$INSTDIR")
  if(folder)
    set(out "$INSTDIR\\${win_folder}")
    list(APPEND folders ${win_folder})
  endif()
  if(file STREQUAL "header.txt")
    string(APPEND NSIS_INSTALL_FILES "  SetOutPath \"${out}\"\n  SetOverwrite off\n"
           "  File \"${STAGE}/${file}\"\n  SetOverwrite on\n")
    continue()
  endif()
  string(APPEND NSIS_INSTALL_FILES "  SetOutPath \"${out}\"\n  File \"${STAGE}/${file}\"\n")
  string(APPEND NSIS_REMOVE_FILES "  Delete \"$INSTDIR\\${win}\"\n")
endforeach()
list(REMOVE_DUPLICATES folders)
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
  string(APPEND NSIS_REMOVE_FILES "  RMDir \"$INSTDIR\\${folder}\"\n")
endforeach()
file(SIZE ${ZIP} zip_size)
math(EXPR NSIS_SIZE_KB "${zip_size} * 2 / 1024")
set(NSIS_OUTFILE ${SETUP})
set(NSIS_ICON ${ICON})
set(NSIS_VERSION ${VERSION})
configure_file(${NSIS_TEMPLATE} ${BUILD_DIR}/installer.nsi @ONLY)
file(REMOVE ${SETUP})
execute_process(COMMAND ${MAKENSIS} -V2 -NOCD ${BUILD_DIR}/installer.nsi
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "makensis failed")
endif()
message(STATUS "Made ${ZIP} and ${SETUP}")
