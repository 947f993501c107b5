# The Windows executable's resources and the archive a viewer gets.

# The host tree (scripts/build.sh) makes what the executable carries.
set(MORROWFADE_HOST_DIR "${CMAKE_SOURCE_DIR}/build" CACHE PATH
  "Host build tree whose resources/ and bin/ hold the icon, tune, picture and font")

# What the executable carries (resources/morrowfade.rc): the icon, tune and
# picture the host tree made, copied beside the script's other inputs.
set(resource_inputs "")
set(resource_files morrowfade.ico module.xm)
set(resource_script ${CMAKE_SOURCE_DIR}/resources/morrowfade.rc)
# The picture joins once the host tree paints it.
if(EXISTS ${MORROWFADE_HOST_DIR}/resources/background.jpg)
  list(APPEND resource_files background.jpg)
  set_property(SOURCE ${resource_script} APPEND PROPERTY COMPILE_DEFINITIONS MORROWFADE_PICTURE)
endif()
foreach(name IN LISTS resource_files)
  add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/resources/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${MORROWFADE_HOST_DIR}/resources/${name}
            ${CMAKE_CURRENT_BINARY_DIR}/resources/${name}
    DEPENDS ${MORROWFADE_HOST_DIR}/resources/${name}
    COMMENT "Taking ${name} from the host tree")
  list(APPEND resource_inputs ${CMAKE_CURRENT_BINARY_DIR}/resources/${name})
endforeach()
add_custom_target(windows_resource_files DEPENDS ${resource_inputs})

target_sources(morrowfade PRIVATE ${resource_script})
add_dependencies(morrowfade windows_resource_files)
set_property(SOURCE ${resource_script} APPEND PROPERTY OBJECT_DEPENDS "${resource_inputs}")
target_include_directories(morrowfade PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/resources)
# A GUI program: no console window opens beside the show. Everything is
# linked statically, so it needs only system DLLs. No link time in the
# header: the same sources give the same executable.
target_link_options(morrowfade PRIVATE -mwindows -static -Wl,--no-insert-timestamp)

# `dist`: the archive a viewer gets, the executable with its companion files
# (made by the host tree, as for Linux) and a short readme. Every member is
# stamped with one fixed time, so the same files give the same archive.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  set(dist_name morrowfade-windows-x64)
else()
  set(dist_name morrowfade-windows-x86)
endif()
set(dist_stage ${CMAKE_BINARY_DIR}/dist/${dist_name})
set(dist_zip ${CMAKE_BINARY_DIR}/${dist_name}.zip)
set(dist_members ${dist_name})
# The readme names the version.
set(dist_readme ${CMAKE_CURRENT_BINARY_DIR}/README.txt)
configure_file(${CMAKE_SOURCE_DIR}/resources/windows-readme.txt ${dist_readme} @ONLY)
foreach(member morrowfade.exe CYRN____.TTF CYRN____-LICENCE.txt donotdelete README.txt)
  list(APPEND dist_members ${dist_name}/${member})
endforeach()
add_custom_command(OUTPUT ${dist_zip}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/dist
  COMMAND ${CMAKE_COMMAND} -E make_directory ${dist_stage}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:morrowfade> ${dist_stage}/morrowfade.exe
  COMMAND ${CMAKE_COMMAND} -E copy ${MORROWFADE_HOST_DIR}/bin/CYRN____.TTF
          ${MORROWFADE_HOST_DIR}/bin/CYRN____-LICENCE.txt ${MORROWFADE_HOST_DIR}/bin/donotdelete ${dist_stage}
  COMMAND ${CMAKE_COMMAND} -E copy ${dist_readme} ${dist_stage}/README.txt
  COMMAND ${CMAKE_COMMAND} -E rm -f ${dist_zip}
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/dist
          ${CMAKE_COMMAND} -E env TZ=UTC touch -d "1980-01-02 00:00:00" ${dist_members}
  # -X leaves out the extra fields (access times, owners) that would differ.
  COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/dist
          ${CMAKE_COMMAND} -E env TZ=UTC zip -q -X ${dist_zip} ${dist_members}
  DEPENDS morrowfade ${dist_readme}
          ${MORROWFADE_HOST_DIR}/bin/CYRN____.TTF ${MORROWFADE_HOST_DIR}/bin/CYRN____-LICENCE.txt
          ${MORROWFADE_HOST_DIR}/bin/donotdelete
  COMMENT "Packing ${dist_name}.zip"
  VERBATIM)
add_custom_target(dist DEPENDS ${dist_zip})
