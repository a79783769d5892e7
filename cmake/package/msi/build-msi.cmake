# Builds one Windows Installer package from orvane.wxs with wixl, in script
# mode (cmake -P). The package project writes, for each architecture, a
# script that sets the ORVANE_MSI_* variables below and includes this one
# (<package build>/msi-x64.cmake, msi-x86.cmake); ORVANE_MSI_VERSION,
# ORVANE_MSI_OUTPUT and ORVANE_MSI_README may be given on its command line
# to build a test package of another version from the same sources.
#
# wixl drops an attribute it does not know with only a warning, so any text
# it prints fails the build, and so does a version that Windows Installer
# would not tell apart from another: it compares only the first three fields
# (major and minor up to 255, build up to 65535), so the fourth must be 0.
foreach(name ARCH VERSION OUTPUT WXS WINDOW README LICENSE ICON MANUFACTURER HELP_LINK ABOUT_LINK)
  if(NOT DEFINED ORVANE_MSI_${name} OR ORVANE_MSI_${name} STREQUAL "")
    message(FATAL_ERROR "build-msi.cmake: ORVANE_MSI_${name} is not set")
  endif()
endforeach()

if(NOT ORVANE_MSI_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)(\\.([0-9]+))?$")
  message(FATAL_ERROR "MSI: version '${ORVANE_MSI_VERSION}' is not major.minor.build[.0]")
endif()
if(CMAKE_MATCH_1 GREATER 255 OR CMAKE_MATCH_2 GREATER 255 OR CMAKE_MATCH_3 GREATER 65535)
  message(FATAL_ERROR "MSI: version ${ORVANE_MSI_VERSION} is out of Windows Installer's range (255.255.65535)")
endif()
if(CMAKE_MATCH_5 AND NOT CMAKE_MATCH_5 EQUAL 0)
  message(FATAL_ERROR "MSI: version ${ORVANE_MSI_VERSION} differs from ${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3}.0 "
                      "only in the fourth field, which Windows Installer ignores: it would install beside that version "
                      "instead of replacing it. Raise the third field in project(VERSION ...) instead.")
endif()

if(NOT ORVANE_MSI_ARCH MATCHES "^(x64|x86)$")
  message(FATAL_ERROR "MSI: architecture '${ORVANE_MSI_ARCH}' is neither x64 nor x86")
endif()
set(files "Orvane.exe=${ORVANE_MSI_WINDOW}" "README.txt=${ORVANE_MSI_README}"
          "LICENSE.txt=${ORVANE_MSI_LICENSE}" "orvane.ico=${ORVANE_MSI_ICON}")
if(ORVANE_MSI_ARCH STREQUAL "x64")
  if(NOT ORVANE_MSI_REPORT)
    message(FATAL_ERROR "build-msi.cmake: the x64 package needs ORVANE_MSI_REPORT")
  endif()
  list(APPEND files "orvane-report.exe=${ORVANE_MSI_REPORT}")
endif()

# wixl takes every source relative to the .wxs file (and refuses absolute
# paths): the source and its files go into one folder beside the output.
set(stage "${ORVANE_MSI_OUTPUT}.files")
file(REMOVE_RECURSE "${stage}")
file(MAKE_DIRECTORY "${stage}")
file(COPY_FILE "${ORVANE_MSI_WXS}" "${stage}/orvane.wxs")
foreach(pair IN LISTS files)
  string(REGEX REPLACE "=.*" "" name "${pair}")
  string(REGEX REPLACE "^[^=]*=" "" source "${pair}")
  if(NOT EXISTS "${source}")
    message(FATAL_ERROR "MSI: ${source} is missing")
  endif()
  file(COPY_FILE "${source}" "${stage}/${name}")
endforeach()

file(REMOVE "${ORVANE_MSI_OUTPUT}")
execute_process(
  COMMAND wixl --arch ${ORVANE_MSI_ARCH}
          -D "Arch=${ORVANE_MSI_ARCH}" -D "Version=${ORVANE_MSI_VERSION}"
          -D "Manufacturer=${ORVANE_MSI_MANUFACTURER}"
          -D "HelpLink=${ORVANE_MSI_HELP_LINK}" -D "AboutLink=${ORVANE_MSI_ABOUT_LINK}"
          -o "${ORVANE_MSI_OUTPUT}" "${stage}/orvane.wxs"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE out
  ERROR_VARIABLE err)
string(STRIP "${out}${err}" said)
file(REMOVE_RECURSE "${stage}")
if(NOT status EQUAL 0 OR NOT said STREQUAL "")
  file(REMOVE "${ORVANE_MSI_OUTPUT}")
  message(FATAL_ERROR "wixl failed (exit status ${status}) or warned; no package made:\n${said}")
endif()
if(NOT EXISTS "${ORVANE_MSI_OUTPUT}")
  message(FATAL_ERROR "wixl made no package at ${ORVANE_MSI_OUTPUT}")
endif()
message(STATUS "MSI: ${ORVANE_MSI_OUTPUT}")
