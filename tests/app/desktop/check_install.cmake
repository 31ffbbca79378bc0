# Installs the build tree into an empty staging directory (DESTDIR, prefix
# /usr) and checks that each desktop file landed where a Linux desktop finds
# it, byte for byte the file of the source tree.
#
# -DBUILD_DIR=<build tree> -DSTAGE=<scratch directory> -DDATADIR=<share>
# -DPROGRAM=<bin/tessilo, or empty when the program is not built>
cmake_minimum_required(VERSION 3.25)

set(source_dir ${CMAKE_CURRENT_LIST_DIR}/../../../src/app/resources)
file(REMOVE_RECURSE ${STAGE})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGE} ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
  RESULT_VARIABLE status
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${output}")
endif()

set(root ${STAGE}/usr)
set(pairs
  "${DATADIR}/applications/org.tessilo.Tessilo.desktop=org.tessilo.Tessilo.desktop"
  "${DATADIR}/metainfo/org.tessilo.Tessilo.metainfo.xml=org.tessilo.Tessilo.metainfo.xml"
  "${DATADIR}/icons/hicolor/scalable/apps/org.tessilo.Tessilo.svg=icons/hicolor/scalable/apps/org.tessilo.Tessilo.svg")
foreach(size 16 22 24 32 48 64 128 256)
  foreach(entry "apps/org.tessilo.Tessilo" "mimetypes/org.tessilo.Tessilo-document")
    set(icon "icons/hicolor/${size}x${size}/${entry}.png")
    list(APPEND pairs "${DATADIR}/${icon}=${icon}")
  endforeach()
endforeach()

set(faults "")
foreach(pair IN LISTS pairs)
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 installed)
  list(GET pair 1 original)
  if(NOT EXISTS ${root}/${installed})
    string(APPEND faults "  missing: ${installed}\n")
  else()
    file(SHA256 ${root}/${installed} installed_hash)
    file(SHA256 ${source_dir}/${original} original_hash)
    if(NOT installed_hash STREQUAL original_hash)
      string(APPEND faults "  differs from the source tree: ${installed}\n")
    endif()
  endif()
endforeach()
if(PROGRAM AND NOT EXISTS ${root}/${PROGRAM})
  string(APPEND faults "  missing: ${PROGRAM}\n")
endif()
if(faults)
  message(FATAL_ERROR "The install under ${root} is incomplete:\n${faults}")
endif()
file(REMOVE_RECURSE ${STAGE})
