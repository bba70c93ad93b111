# Part of cmake --install, before any file is copied: appends to
# quorvel_folders_file each folder on the way to quorvel_destinations that
# does not exist yet, that is, the folders this install makes. Like the
# install manifest it names them without DESTDIR.
#
# cpack installs into a staging folder of its own (DESTDIR under
# _CPack_Packages): that makes nothing on this machine to record.
if("$ENV{DESTDIR}" MATCHES "/_CPack_Packages/")
  return()
endif()
set(new_folders "")
foreach(destination ${quorvel_destinations})
  if(IS_ABSOLUTE "${destination}")
    set(folder "${destination}")
  else()
    set(folder "${CMAKE_INSTALL_PREFIX}/${destination}")
  endif()
  while(NOT EXISTS "$ENV{DESTDIR}${folder}")
    list(APPEND new_folders "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES new_folders)
foreach(folder ${new_folders})
  file(APPEND "${quorvel_folders_file}" "${folder}\n")
endforeach()
