# SPDX-License-Identifier: MIT
# What is installed, and the Debian and source packages that CPack makes of it.

set(KOPELIN_MAINTAINER "Kopelin developers <kopelin@example.org>"
    CACHE STRING "The package's maintainer, as: Name <address>")

# KOPELIN_DATE as seconds since 1970 and as the changelog writes it.
string(REGEX MATCH "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$" _date "${KOPELIN_DATE}")
if(NOT _date)
  message(FATAL_ERROR "KOPELIN_DATE is not YYYY-MM-DD: ${KOPELIN_DATE}")
endif()
math(EXPR _y "${CMAKE_MATCH_1}")
math(EXPR _m "1${CMAKE_MATCH_2} - 100")
math(EXPR _d "1${CMAKE_MATCH_3} - 100")
# Days since 1970-01-01 of a date in the Gregorian calendar.
if(_m LESS_EQUAL 2)
  math(EXPR _y "${_y} - 1")
  math(EXPR _mp "${_m} + 9")
else()
  math(EXPR _mp "${_m} - 3")
endif()
math(EXPR _era "${_y} / 400")
math(EXPR _yoe "${_y} - ${_era} * 400")
math(EXPR _doy "(153 * ${_mp} + 2) / 5 + ${_d} - 1")
math(EXPR _doe "${_yoe} * 365 + ${_yoe} / 4 - ${_yoe} / 100 + ${_doy}")
math(EXPR _days "${_era} * 146097 + ${_doe} - 719468")
math(EXPR KOPELIN_EPOCH "${_days} * 86400")
math(EXPR _weekday "(${_days} + 4) % 7")
set(_weekdays Sun Mon Tue Wed Thu Fri Sat)
set(_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET _weekdays ${_weekday} _wd)
math(EXPR _mi "${_m} - 1")
list(GET _months ${_mi} _mn)
set(KOPELIN_CHANGELOG_DATE "${_wd}, ${CMAKE_MATCH_3} ${_mn} ${CMAKE_MATCH_1} 00:00:00 +0000")

# The man page and the changelog, compressed the way Debian wants them:
# the most, and with no name or time stamp inside.
set(_gen ${CMAKE_CURRENT_BINARY_DIR}/data)
configure_file(data/kopelin.1.in ${_gen}/kopelin.1 @ONLY)
configure_file(data/changelog.in ${_gen}/changelog @ONLY)
configure_file(data/org.example.kopelin.metainfo.xml.in ${_gen}/org.example.kopelin.metainfo.xml @ONLY)
foreach(_file kopelin.1 changelog)
  add_custom_command(OUTPUT ${_gen}/${_file}.gz
    COMMAND gzip -9n -c ${_gen}/${_file} > ${_gen}/${_file}.gz
    DEPENDS ${_gen}/${_file} VERBATIM)
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${_gen}/kopelin.1.gz ${_gen}/changelog.gz)

# Directories as Debian and every other system wants them, whatever the
# umask of whoever builds or installs; files and programs get theirs from
# install() itself. The install script that CPack runs carries this too.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

set(_doc ${CMAKE_INSTALL_DATADIR}/doc/kopelin)
install(TARGETS kopelin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (cmake --install --strip, and the packages) also drops
# the compiler's notes, as Debian's own tools do.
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
# A plain install documents itself with the licence and the README; the
# Debian package with Debian's machine-readable copyright and its changelog,
# which only the package installs.
install(FILES LICENSE README.md DESTINATION ${_doc} COMPONENT plain)
install(FILES data/copyright ${_gen}/changelog.gz DESTINATION ${_doc} COMPONENT debian EXCLUDE_FROM_ALL)
# Everything else is the program's, in the default component.

set(CPACK_PACKAGE_NAME kopelin)
set(CPACK_PACKAGE_VENDOR "The Kopelin developers")
set(CPACK_PACKAGE_CONTACT "${KOPELIN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small interactive drawing program")
set(CPACK_PACKAGE_DESCRIPTION "Draw points, lines, ellipses, rectangles, polygons and freehand lines
in 17 colours, 9 widths and 9 line patterns, filled or outlined, in one
OpenGL window with a tool panel and a right-button menu. The drawing lives
in memory only.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The runtime libraries the binary links, found by dpkg-shlibdeps; and a GL
# driver that can render without a GPU, which a machine with a driver of its
# own does without.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
# One package of the program and the Debian files, without the plain docs.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified debian)

# Two packages built from one source are the same to the bit: their files
# carry the release's date unless SOURCE_DATE_EPOCH says otherwise.
set(_config ${CMAKE_CURRENT_BINARY_DIR}/CPackProjectConfig.cmake)
file(WRITE ${_config} "if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})\n  set(ENV{SOURCE_DATE_EPOCH} ${KOPELIN_EPOCH})\nendif()\n")
set(CPACK_PROJECT_CONFIG_FILE ${_config})

# The Debian package through `cmake --build . --target deb`: cpack writes the
# package's own members with the modes the umask gives, so it runs under
# Debian's umask, whatever the builder's.
add_custom_target(deb COMMAND sh -c "umask 022 && exec \"$0\" -G DEB" ${CMAKE_CPACK_COMMAND}
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR} VERBATIM)
add_dependencies(deb kopelin compressed_docs)

# The source package: the tree as git would hold it.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/")
file(STRINGS .gitignore _ignored REGEX "^[^#]")
foreach(_pattern ${_ignored})
  string(REGEX REPLACE "([.+])" "\\\\\\1" _pattern "${_pattern}")
  string(REPLACE "*" "[^/]*" _pattern "${_pattern}")
  list(APPEND CPACK_SOURCE_IGNORE_FILES "/${_pattern}")
endforeach()
include(CPack)
