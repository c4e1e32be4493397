# SPDX-License-Identifier: MIT
# What is installed, and the Debian package made of it (the deb target).

option(KOPELIN_INSTALL_DOCS "Install the licence and the README (a distribution's package documents itself)" ON)

# The facts as the AppStream metadata writes them: its summary a sentence
# of its own, as XML.
string(SUBSTRING "${KOPELIN_SUMMARY}" 0 1 _first)
string(SUBSTRING "${KOPELIN_SUMMARY}" 1 -1 _rest)
string(TOUPPER "${_first}" _first)
kopelin_xml(KOPELIN_SUMMARY_SENTENCE_XML "${_first}${_rest}")

# The man page, compressed the way Debian wants it: the most, and with no
# name or time stamp inside.
set(_gen ${CMAKE_CURRENT_BINARY_DIR}/data)
configure_file(data/kopelin.1.in ${_gen}/kopelin.1 @ONLY)
configure_file(data/org.example.kopelin.metainfo.xml.in ${_gen}/org.example.kopelin.metainfo.xml @ONLY)
add_custom_command(OUTPUT ${_gen}/kopelin.1.gz COMMAND gzip -9n -c ${_gen}/kopelin.1 > ${_gen}/kopelin.1.gz
  DEPENDS ${_gen}/kopelin.1 VERBATIM)
add_custom_target(compressed_docs ALL DEPENDS ${_gen}/kopelin.1.gz)

# Directories as Debian and every other system wants them, whatever the
# umask of whoever builds or installs; files and programs get theirs from
# install() itself.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

install(TARGETS kopelin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (cmake --install --strip) also drops the compiler's
# notes, as Debian's own tools do.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/kopelin\")
endif()")
install(FILES data/org.example.kopelin.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_gen}/org.example.kopelin.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES data/kopelin.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(_size 16 32 48 256)
  install(FILES data/icons/kopelin-${_size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_size}x${_size}/apps
    RENAME kopelin.png)
endforeach()
install(FILES ${_gen}/kopelin.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(KOPELIN_INSTALL_DOCS)
  install(FILES LICENSE README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kopelin)
endif()

# The Debian package, as Debian builds it (dpkg-buildpackage, from debian/),
# from a copy of the source tree in the build folder, where the packages are
# left: cmake --build . --target deb.
add_custom_target(deb COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/scripts/deb.sh ${CMAKE_CURRENT_SOURCE_DIR}
  ${CMAKE_CURRENT_BINARY_DIR} ${CMAKE_CXX_COMPILER} VERBATIM)
