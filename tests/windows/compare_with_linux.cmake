# Runs the same framefilter-host command on the Windows build (under wine) and on the Linux build
# and compares what each printed and wrote, byte for byte.
#   -D WINE_RUN=... -D PREFIX=... -D WIN_HOST=... -D LINUX_HOST=... -D WORK=dir -D ARGS="a!b!..."
#   -D OUTPUT=name (the file the command writes, or empty) [-D LINUX_ENV=VAR=value (for the Linux run)]
#   [-D WIN_ARGS="a!b" (further arguments of the Windows run only)]
file(MAKE_DIRECTORY ${WORK}/windows ${WORK}/linux)
string(REPLACE "!" ";" arguments "${ARGS}")
foreach(side windows linux)
  set(args ${arguments})
  if(OUTPUT)
    list(APPEND args --output ${OUTPUT})
  endif()
  if(side STREQUAL "windows")
    string(REPLACE "!" ";" windows_only "${WIN_ARGS}")
    set(command ${WINE_RUN} ${PREFIX} ${WIN_HOST} ${args} ${windows_only})
  else()
    set(command ${CMAKE_COMMAND} -E env ${LINUX_ENV} ${LINUX_HOST} ${args})
  endif()
  execute_process(COMMAND ${command} WORKING_DIRECTORY ${WORK}/${side} RESULT_VARIABLE code
                  OUTPUT_VARIABLE printed ERROR_VARIABLE errors)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${side}: ${command} failed (${code}):\n${printed}${errors}")
  endif()
  string(REPLACE "\r\n" "\n" printed "${printed}")
  set(printed_${side} "${printed}")
endforeach()
if(NOT printed_windows STREQUAL printed_linux)
  message(FATAL_ERROR "printed differently:\n--- windows\n${printed_windows}--- linux\n${printed_linux}")
endif()
if(OUTPUT)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/windows/${OUTPUT} ${WORK}/linux/${OUTPUT}
                  RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "${OUTPUT} differs between the Windows and the Linux build")
  endif()
endif()
message(STATUS "same on both: ${ARGS}")
