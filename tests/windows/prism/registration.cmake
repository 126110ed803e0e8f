# Registers Prism_YUV with the system's regsvr32 under wine, checks what a host finds, unregisters
# it (twice: a filter that is not registered counts as removed) and checks that it is gone. The
# module is registered from a folder whose name is not ASCII ("Prüfung"), as station folders may
# be named: its path must reach the registry unchanged.
#   -D WINE_RUN=... -D PREFIX=... -D MODULE=file -D CHECK=prism-registration-check.exe -D WORK=dir
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY "${WORK}/Prüfung")
file(COPY ${MODULE} DESTINATION "${WORK}/Prüfung")
get_filename_component(name ${MODULE} NAME)
execute_process(COMMAND env WINEPREFIX=${PREFIX} WINEDEBUG=-all LC_ALL=C.UTF-8 winepath -w "${WORK}/Prüfung/${name}"
                OUTPUT_VARIABLE module OUTPUT_STRIP_TRAILING_WHITESPACE)
set(steps
  "regsvr32!/s!${module}"
  "${CHECK}!registered!${module}"
  "regsvr32!/s!/u!${module}"
  "regsvr32!/s!/u!${module}"
  "${CHECK}!unregistered")
foreach(step IN LISTS steps)
  string(REPLACE "!" ";" command "${step}")
  execute_process(COMMAND ${WINE_RUN} ${PREFIX} ${command} RESULT_VARIABLE code OUTPUT_VARIABLE printed ERROR_VARIABLE errors)
  message(STATUS "${command}: ${code}\n${printed}")
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${command} failed (${code}):\n${printed}${errors}")
  endif()
endforeach()
