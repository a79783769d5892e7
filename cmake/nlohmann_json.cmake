# nlohmann-json (Debian's nlohmann-json3-dev), header-only, as the target
# orvane_nlohmann_json. The cross compilers must not see the build machine's
# /usr/include as a whole (its C library headers would shadow mingw-w64's),
# so a folder in the build tree holds a link to the library's folder alone.
find_path(ORVANE_NLOHMANN_JSON_PARENT nlohmann/json.hpp
          PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(ORVANE_NLOHMANN_JSON_INCLUDE ${CMAKE_BINARY_DIR}/nlohmann-json/include)
file(MAKE_DIRECTORY ${ORVANE_NLOHMANN_JSON_INCLUDE})
file(CREATE_LINK ${ORVANE_NLOHMANN_JSON_PARENT}/nlohmann ${ORVANE_NLOHMANN_JSON_INCLUDE}/nlohmann
     SYMBOLIC)
add_library(orvane_nlohmann_json INTERFACE)
target_include_directories(orvane_nlohmann_json SYSTEM INTERFACE ${ORVANE_NLOHMANN_JSON_INCLUDE})
