# Registers Prism_YUV with the system's regsvr32 under wine, checks what a host finds, unregisters
# it (twice: a filter that is not registered counts as removed) and checks that it is gone.
#   -D WINE_RUN=... -D PREFIX=... -D MODULE=file -D CHECK=prism-registration-check.exe
execute_process(COMMAND env WINEPREFIX=${PREFIX} winepath -w ${MODULE} OUTPUT_VARIABLE module OUTPUT_STRIP_TRAILING_WHITESPACE)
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
