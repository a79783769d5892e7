# What the release says about Orvane, in one place: the MSI's Add/Remove
# Programs entry and the winget manifests take it from here. The version is
# not here: it is project(VERSION ...) of the top CMakeLists.txt.
set(ORVANE_PUBLISHER "The Orvane developers")
set(ORVANE_HOMEPAGE_URL "https://www.example.org/orvane")
set(ORVANE_HELP_URL "${ORVANE_HOMEPAGE_URL}/help")
set(ORVANE_LICENSE "MIT")
set(ORVANE_SHORT_DESCRIPTION "Finds registry values that point at missing files and folders and removes the ones you pick.")
# winget's package identifier (Publisher.Package) and the locale of the texts.
set(ORVANE_WINGET_ID "Orvane.Orvane")
set(ORVANE_WINGET_LOCALE "en-US")
# Where the release's files are downloaded from: <base>/<version>/<file>,
# the base from the environment's ORVANE_DOWNLOAD_BASE_URL when it is set.
set(ORVANE_DOWNLOAD_BASE_URL "${ORVANE_HOMEPAGE_URL}/download")
if(NOT "$ENV{ORVANE_DOWNLOAD_BASE_URL}" STREQUAL "")
  set(ORVANE_DOWNLOAD_BASE_URL "$ENV{ORVANE_DOWNLOAD_BASE_URL}")
endif()
