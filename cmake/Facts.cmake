# SPDX-License-Identifier: MIT
# The package's facts, each written once, in debian/ as Debian reads them:
#   debian/changelog  the name, the version and the release's date (its
#                     newest entry), and what changed
#   debian/control    the summary, the description and the homepage
#   debian/copyright  the copyright's holder
# Everything the build makes of them takes them from here: the version the
# program prints, the man page, the AppStream metadata, the Windows
# resources, zip and installer.
#   KOPELIN_NAME
#   KOPELIN_VERSION (whole, as Debian gives it: 1:1.0+b1, 1.1~rc1, ...)
#   KOPELIN_FILE_VERSION (without its epoch, as Debian names files)
#   KOPELIN_NUMERIC_VERSION (its leading numbers, which project() takes)
#   KOPELIN_DATE (YYYY-MM-DD)
#   KOPELIN_EPOCH (its midnight, UTC, in seconds since 1970) KOPELIN_SUMMARY
#   KOPELIN_DESCRIPTION_XML (its paragraphs as <p> elements) KOPELIN_HOMEPAGE
#   KOPELIN_VENDOR KOPELIN_CHANGES_XML (the newest entry's changes as <p>)
#   KOPELIN_SUMMARY_XML KOPELIN_VENDOR_XML KOPELIN_HOMEPAGE_XML KOPELIN_VERSION_XML
# The _XML ones are escaped for XML: the text may hold & and <.
# Read before project(), which takes the name and the numeric version.

get_filename_component(_debian ${CMAKE_CURRENT_LIST_DIR}/../debian ABSOLUTE)
foreach(_file changelog control copyright)
  if(NOT EXISTS ${_debian}/${_file})
    message(FATAL_ERROR "Kopelin reads its name, version, description and copyright from debian/${_file}, "
      "which this source tree lacks (${_debian}). Build from a tree that holds debian/ as the project keeps it.")
  endif()
endforeach()
file(READ ${_debian}/changelog _changelog)
file(READ ${_debian}/control _control)
file(READ ${_debian}/copyright _copyright)

# Sets `out` to `text` as XML character data or an attribute's value.
function(kopelin_xml out text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(REPLACE "\"" "&quot;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Matches `text` to `regex`, with its groups in CMAKE_MATCH_1 and on.
function(kopelin_fact text regex what)
  if(NOT text MATCHES "${regex}")
    message(FATAL_ERROR "debian/ does not say ${what}")
  endif()
  foreach(_i 1 2 3 4)
    set(CMAKE_MATCH_${_i} "${CMAKE_MATCH_${_i}}" PARENT_SCOPE)
  endforeach()
endfunction()

# The newest entry: "NAME (VERSION) ..." on the first line, and its trailer
# " -- MAINTAINER  Www, DD Mmm YYYY HH:MM:SS +ZZZZ".
# The version as Debian's policy allows it: [EPOCH:]UPSTREAM[-REVISION].
kopelin_fact("${_changelog}" "^([a-z0-9][a-z0-9.+-]*) \\((([0-9]+:)?([0-9][0-9A-Za-z.+~-]*))\\)"
             "the name and the version")
set(KOPELIN_NAME ${CMAKE_MATCH_1})
set(KOPELIN_VERSION ${CMAKE_MATCH_2})
set(KOPELIN_FILE_VERSION ${CMAKE_MATCH_4})
string(REGEX MATCH "^[0-9]+(\\.[0-9]+)?(\\.[0-9]+)?(\\.[0-9]+)?" KOPELIN_NUMERIC_VERSION "${KOPELIN_FILE_VERSION}")
kopelin_xml(KOPELIN_VERSION_XML "${KOPELIN_VERSION}")
# Its changes, "  * " each, as <p> elements.
kopelin_fact("${_changelog}" "^[^\n]*\n\n(.*)\n\n -- " "what the newest entry changed")
string(REGEX REPLACE "\n\n -- .*" "" _changes "${CMAKE_MATCH_1}")
string(REGEX REPLACE "\n    " " " _changes "${_changes}")
# A shared entry's "[ Name ]" lines say who made the changes below them.
string(REGEX REPLACE "(^|\n)  \\[ [^\n]*\\][ \t]*\n" "\\1" _changes "${_changes}")
string(ASCII 31 _semicolon)  # kept out of the way of CMake's lists
string(REPLACE ";" "${_semicolon}" _changes "${_changes}")
string(REGEX REPLACE "(^|\n)  \\* " "\\1;" _changes "${_changes}")
set(KOPELIN_CHANGES_XML "")
foreach(_c ${_changes})
  string(REPLACE "${_semicolon}" ";" _c "${_c}")
  string(STRIP "${_c}" _c)
  kopelin_xml(_c "${_c}")
  string(APPEND KOPELIN_CHANGES_XML "        <p>${_c}</p>\n")
endforeach()
string(STRIP "${KOPELIN_CHANGES_XML}" KOPELIN_CHANGES_XML)
kopelin_fact("${_changelog}" "\n -- [^\n]+ <[^>\n]+>  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) "
             "the date of the newest entry")
set(_day ${CMAKE_MATCH_1})
set(_year ${CMAKE_MATCH_3})
set(_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND _months ${CMAKE_MATCH_2} _m)
if(_m LESS 0)
  message(FATAL_ERROR "debian/changelog: no month is called ${CMAKE_MATCH_2}")
endif()
math(EXPR _m "${_m} + 1")
math(EXPR _d "${_day}")
math(EXPR _y "${_year}")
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
math(EXPR KOPELIN_EPOCH "(${_era} * 146097 + ${_doe} - 719468) * 86400")
string(REGEX REPLACE "^0*([0-9][0-9])$" "\\1" _mm "0${_m}")
string(REGEX REPLACE "^0*([0-9][0-9])$" "\\1" _dd "0${_day}")
set(KOPELIN_DATE "${_year}-${_mm}-${_dd}")

# "Description: SUMMARY", then the description, each line begun with a
# space, paragraphs parted by " .".
kopelin_fact("${_control}" "\nDescription: ([^\n]+)\n(( [^\n]*\n?)+)" "the package's description")
set(KOPELIN_SUMMARY "${CMAKE_MATCH_1}")
string(REGEX REPLACE "\n \\.\n" "\n\n" _text "${CMAKE_MATCH_2}")
string(REGEX REPLACE "(^|\n) " "\\1" _text "${_text}")
string(STRIP "${_text}" _text)
string(REPLACE ";" "${_semicolon}" _text "${_text}")
string(REPLACE "\n\n" ";" _paragraphs "${_text}")
set(KOPELIN_DESCRIPTION_XML "")
foreach(_p ${_paragraphs})
  string(REPLACE "${_semicolon}" ";" _p "${_p}")
  string(REPLACE "\n" " " _p "${_p}")
  kopelin_xml(_p "${_p}")
  string(APPEND KOPELIN_DESCRIPTION_XML "    <p>\n      ${_p}\n    </p>\n")
endforeach()
string(STRIP "${KOPELIN_DESCRIPTION_XML}" KOPELIN_DESCRIPTION_XML)
kopelin_fact("${_control}" "\nHomepage: ([^\n]+)" "the homepage")
set(KOPELIN_HOMEPAGE "${CMAKE_MATCH_1}")
kopelin_xml(KOPELIN_HOMEPAGE_XML "${KOPELIN_HOMEPAGE}")

# "Files: *" first, with "Copyright: YEAR HOLDER".
kopelin_fact("${_copyright}" "\nFiles: \\*\nCopyright: [0-9-]+ ([^\n]+)" "the copyright's holder")
set(KOPELIN_VENDOR "${CMAKE_MATCH_1}")
kopelin_xml(KOPELIN_VENDOR_XML "${KOPELIN_VENDOR}")
