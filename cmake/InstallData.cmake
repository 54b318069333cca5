# The sample header and the manual in the build tree's folder of shipped
# files, so that a program run from the build finds them as an installed one
# does (installing them is cmake/Install.cmake's). configure_file copies again
# whenever the source changes.
set(ALERTWELL_BUILD_SHARE_DIR ${CMAKE_BINARY_DIR}/share/alertwell)
configure_file(${PROJECT_SOURCE_DIR}/data/header.txt ${ALERTWELL_BUILD_SHARE_DIR}/header.txt COPYONLY)
if(EXISTS ${PROJECT_SOURCE_DIR}/docs/manual.html)
  configure_file(${PROJECT_SOURCE_DIR}/docs/manual.html ${ALERTWELL_BUILD_SHARE_DIR}/manual.html COPYONLY)
endif()
