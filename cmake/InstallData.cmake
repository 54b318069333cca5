# The sample header and the manual in the build tree's folder of shipped
# files, so that a program run from the build finds them as an installed one
# does (installing them is cmake/Install.cmake's). configure_file copies again
# whenever the source changes.
set(ALERTWELL_BUILD_SHARE_DIR ${CMAKE_BINARY_DIR}/share/alertwell)
configure_file(${PROJECT_SOURCE_DIR}/data/header.txt ${ALERTWELL_BUILD_SHARE_DIR}/header.txt COPYONLY)
if(EXISTS ${PROJECT_SOURCE_DIR}/docs/manual.html)
  configure_file(${PROJECT_SOURCE_DIR}/docs/manual.html ${ALERTWELL_BUILD_SHARE_DIR}/manual.html COPYONLY)
  file(GLOB manual_pictures CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/screenshots/*.png)
  foreach(picture IN LISTS manual_pictures)
    get_filename_component(name ${picture} NAME)
    configure_file(${picture} ${ALERTWELL_BUILD_SHARE_DIR}/screenshots/${name} COPYONLY)
  endforeach()
endif()

# The changelog and the manual page, compressed the way Debian's policy asks
# (gzip at its best, without the name and time that would make each build's
# bytes differ).
find_program(ALERTWELL_GZIP gzip REQUIRED)
set(ALERTWELL_COMPRESSED_DIR ${CMAKE_BINARY_DIR}/compressed)
set(compressed_files)
foreach(source IN ITEMS package/changelog alertwell.1)
  get_filename_component(name ${source} NAME)
  add_custom_command(
    OUTPUT ${ALERTWELL_COMPRESSED_DIR}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/data/${source} ${ALERTWELL_COMPRESSED_DIR}/${name}
    COMMAND ${ALERTWELL_GZIP} -9nf ${ALERTWELL_COMPRESSED_DIR}/${name}
    DEPENDS ${PROJECT_SOURCE_DIR}/data/${source}
    VERBATIM)
  list(APPEND compressed_files ${ALERTWELL_COMPRESSED_DIR}/${name}.gz)
endforeach()
add_custom_target(alertwell_compressed_docs ALL DEPENDS ${compressed_files})
