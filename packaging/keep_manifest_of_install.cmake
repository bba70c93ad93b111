# Part of cmake --install, after every file is copied. CMake then writes
# install_manifest.txt from CMAKE_INSTALL_MANIFEST_FILES, without DESTDIR, on
# every install, cpack's into its staging folder too: the package's
# /usr/bin/quorvel and the rest would stand there for the last install, and
# uninstall would remove them from this machine. So cpack's install leaves
# the list of the last real install as it was.
if("$ENV{DESTDIR}" MATCHES "/_CPack_Packages/")
  if(EXISTS "${quorvel_manifest_file}")
    file(STRINGS "${quorvel_manifest_file}" CMAKE_INSTALL_MANIFEST_FILES)
  else()
    set(CMAKE_INSTALL_MANIFEST_FILES "")
  endif()
endif()
