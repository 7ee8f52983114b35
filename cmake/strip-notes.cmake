# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) once the files are staged, before it packs them: the
# program loses the compiler's .comment and .note sections as well, as dh_strip does for
# Debian's own packages.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
set(programs ${staged})
list(FILTER programs INCLUDE REGEX "/bin/pictavo$")
foreach(program ${programs})
  execute_process(COMMAND ${CPACK_PICTAVO_STRIP} --remove-section=.comment --remove-section=.note ${program}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "could not strip ${program}")
  endif()
endforeach()
if(NOT programs)
  message(FATAL_ERROR "no program to strip under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
