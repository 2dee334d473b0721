# Run by cpack on the staged files, after its own strip: the programs also lose
# the .comment and .note sections (compiler version strings), as Debian's
# dh_strip removes them.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(f IN LISTS staged)
  if(IS_SYMLINK "${f}")
    continue()
  endif()
  file(READ "${f}" magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "7f454c46")  # not ELF
    continue()
  endif()
  execute_process(COMMAND "${CPACK_TOVAN_STRIP}" --remove-section=.comment --remove-section=.note "${f}"
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "strip of ${f} failed: ${rc}")
  endif()
endforeach()
