# A C library compiled from Debian's source package with the tree's own
# compiler, into the tree (scripts/source-library.sh), for trees that cannot
# take the system's: the Windows executables (libjpeg) and the page (libjpeg,
# FreeType).
set(MORROWFADE_SOURCE_LIBRARY_PREFIX ${CMAKE_BINARY_DIR}/libs)

# Compiles `library` (libjpeg or freetype) once, then makes it findable:
# libjpeg by find_package(JPEG) as the system's is on Linux, FreeType as the
# imported target morrowfade_freetype.
function(morrowfade_source_library library)
  if(EMSCRIPTEN)
    set(toolchain emscripten)
  else()
    set(toolchain ${CMAKE_TOOLCHAIN_FILE})
  endif()
  set(prefix ${MORROWFADE_SOURCE_LIBRARY_PREFIX})
  execute_process(
    COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/source-library.sh ${library} ${toolchain} ${prefix}
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "compiling ${library} from Debian's source package failed")
  endif()
  if(library STREQUAL "libjpeg")
    set(JPEG_INCLUDE_DIR ${prefix}/include CACHE PATH "libjpeg headers" FORCE)
    set(JPEG_LIBRARY ${prefix}/lib/libjpeg.a CACHE FILEPATH "libjpeg library" FORCE)
  elseif(library STREQUAL "freetype")
    add_library(morrowfade_freetype STATIC IMPORTED GLOBAL)
    set_target_properties(morrowfade_freetype PROPERTIES
      IMPORTED_LOCATION ${prefix}/lib/libfreetype.a
      INTERFACE_INCLUDE_DIRECTORIES ${prefix}/include)
  endif()
endfunction()
