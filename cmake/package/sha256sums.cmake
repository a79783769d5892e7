# Install step of the release package: writes SHA256SUMS beside the files of
# ORVANE_PACKAGE_FILES, one "<hash>  <name>" line each, as sha256sum does, so
# that `sha256sum -c SHA256SUMS` in the unpacked folder verifies them. Stops
# the packaging when a file is missing.
set(dir "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(sums "")
foreach(name IN LISTS ORVANE_PACKAGE_FILES)
  if(NOT EXISTS "${dir}/${name}")
    message(FATAL_ERROR "SHA256SUMS: ${dir}/${name} is missing")
  endif()
  file(SHA256 "${dir}/${name}" hash)
  string(APPEND sums "${hash}  ${name}\n")
endforeach()
file(WRITE "${dir}/SHA256SUMS" "${sums}")
