# Runs at install time after every other install rule. When stripping is
# asked for (cmake --install --strip, cpack), every installed ELF file also
# loses the sections that only name the tools that built it (.comment,
# .note), as Debian ships binaries.
if(NOT CMAKE_INSTALL_DO_STRIP)
  return()
endif()
foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
  # The list names the files with or without DESTDIR, depending on who installs.
  set(path "${file}")
  if(NOT "$ENV{DESTDIR}" STREQUAL "" AND EXISTS "$ENV{DESTDIR}${file}")
    set(path "$ENV{DESTDIR}${file}")
  endif()
  if(IS_SYMLINK "${path}" OR NOT EXISTS "${path}" OR IS_DIRECTORY "${path}")
    continue()
  endif()
  file(READ "${path}" magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "7f454c46")
    continue()
  endif()
  execute_process(COMMAND "${YZ_OBJCOPY}" --remove-section=.comment --remove-section=.note "${path}"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "objcopy could not finish ${path}")
  endif()
endforeach()
