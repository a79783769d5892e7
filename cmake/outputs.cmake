# Tells the release package (cmake/package) what this build made: the
# version of project(), the processor the build is for and where the two
# programs land. Written at generate time to <build>/orvane-outputs.cmake.
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/orvane-outputs.cmake CONTENT
"set(ORVANE_OUTPUT_VERSION \"${PROJECT_VERSION}\")
set(ORVANE_OUTPUT_PROCESSOR \"${CMAKE_SYSTEM_PROCESSOR}\")
set(ORVANE_OUTPUT_WINDOW \"$<TARGET_FILE:Orvane>\")
set(ORVANE_OUTPUT_REPORT \"$<TARGET_FILE:orvane-report>\")
")
