# libjpeg and FreeType for the web tree: compiled once with emcc from Debian's
# source packages into the tree (scripts/web-libs.sh), then found like the
# system's on Linux.
set(MORROWFADE_WEB_LIBRARY_PREFIX ${CMAKE_BINARY_DIR}/libs)
execute_process(
  COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/web-libs.sh ${MORROWFADE_WEB_LIBRARY_PREFIX}
  RESULT_VARIABLE web_libraries_result)
if(NOT web_libraries_result EQUAL 0)
  message(FATAL_ERROR "compiling libjpeg and FreeType with emcc failed")
endif()
set(JPEG_INCLUDE_DIR ${MORROWFADE_WEB_LIBRARY_PREFIX}/include CACHE PATH "libjpeg headers" FORCE)
set(JPEG_LIBRARY ${MORROWFADE_WEB_LIBRARY_PREFIX}/lib/libjpeg.a CACHE FILEPATH "libjpeg library" FORCE)
add_library(morrowfade_freetype STATIC IMPORTED)
set_target_properties(morrowfade_freetype PROPERTIES
  IMPORTED_LOCATION ${MORROWFADE_WEB_LIBRARY_PREFIX}/lib/libfreetype.a
  INTERFACE_INCLUDE_DIRECTORIES ${MORROWFADE_WEB_LIBRARY_PREFIX}/include)
