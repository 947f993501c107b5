# libjpeg for a Windows tree: compiled once from Debian's source package into
# the tree (scripts/cross-libjpeg.sh), then found by find_package(JPEG) like the
# system's on Linux.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  set(morrowfade_libjpeg_arch x86_64)
else()
  set(morrowfade_libjpeg_arch i686)
endif()
set(MORROWFADE_LIBJPEG_PREFIX ${CMAKE_BINARY_DIR}/libjpeg)
execute_process(
  COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/cross-libjpeg.sh ${morrowfade_libjpeg_arch} ${MORROWFADE_LIBJPEG_PREFIX}
  RESULT_VARIABLE libjpeg_result)
if(NOT libjpeg_result EQUAL 0)
  message(FATAL_ERROR "cross-building libjpeg failed")
endif()
set(JPEG_INCLUDE_DIR ${MORROWFADE_LIBJPEG_PREFIX}/include CACHE PATH "libjpeg headers" FORCE)
set(JPEG_LIBRARY ${MORROWFADE_LIBJPEG_PREFIX}/lib/libjpeg.a CACHE FILEPATH "libjpeg library" FORCE)
