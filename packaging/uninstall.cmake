# cmake --build BUILD --target uninstall: removes each file that the last
# cmake --install listed in MANIFEST, then each folder that an install made
# (FOLDERS) when it is left empty, the deepest first. A folder that was
# there before, or that holds other files, stays. Both lists name paths
# without DESTDIR: the same DESTDIR uninstalls from the same staging folder.
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: ${MANIFEST} is missing (run cmake --install first)")
endif()
file(STRINGS "${MANIFEST}" files)
foreach(file ${files})
  set(file "$ENV{DESTDIR}${file}")
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    file(REMOVE "${file}")
    message(STATUS "Removed ${file}")
  endif()
endforeach()

if(EXISTS "${FOLDERS}")
  file(STRINGS "${FOLDERS}" folders)
  list(REMOVE_DUPLICATES folders)
  # In reverse order a folder comes before the folder it is in.
  list(SORT folders)
  list(REVERSE folders)
  foreach(folder ${folders})
    set(folder "$ENV{DESTDIR}${folder}")
    if(IS_DIRECTORY "${folder}" AND NOT IS_SYMLINK "${folder}")
      file(GLOB left LIST_DIRECTORIES true "${folder}/*" "${folder}/.*")
      if(NOT left)
        file(REMOVE_RECURSE "${folder}")
        message(STATUS "Removed ${folder}/")
      endif()
    endif()
  endforeach()
  file(REMOVE "${FOLDERS}")
endif()
