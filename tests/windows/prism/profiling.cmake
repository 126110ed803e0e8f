# Runs prism-host with "Profiling" asking for a debug line per frame: on Windows (under wine) as a
# debugger's child, keeping what reaches the debugger; on Linux with the debug output echoed to
# stderr. Both must print the same conversions, and the debugger must receive one line per
# converted frame, the Linux lines apart from the timings, with timings a frame can take.
#   -D WINE_RUN=... -D PREFIX=... -D CAPTURE=debugger-capture.exe -D WIN_HOST=prism-host.exe (beside it)
#   -D LINUX_HOST=... -D WORK=dir
set(profiling 2)  # bit 1: a debug line per frame
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/windows ${WORK}/linux)

execute_process(COMMAND ${CMAKE_COMMAND} -E env XYLOMET_REGISTRY_FILE=${WORK}/linux/registry.txt XYLOMET_DEBUG_OUTPUT=stderr
                        ${LINUX_HOST} --profiling ${profiling}
                WORKING_DIRECTORY ${WORK}/linux RESULT_VARIABLE code OUTPUT_VARIABLE printed_linux ERROR_VARIABLE lines_linux)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "linux: ${LINUX_HOST} failed (${code}):\n${printed_linux}${lines_linux}")
endif()

# The host by its file name: the system finds it beside the debugger, in the build's bin folder.
get_filename_component(host ${WIN_HOST} NAME)
execute_process(COMMAND ${WINE_RUN} ${PREFIX} ${CAPTURE} debug-strings.txt ${host} --profiling ${profiling}
                WORKING_DIRECTORY ${WORK}/windows RESULT_VARIABLE code OUTPUT_VARIABLE printed_windows ERROR_VARIABLE errors)
message(STATUS "${errors}")
if(NOT code EQUAL 0)
  message(FATAL_ERROR "windows: ${host} under the debugger failed (${code}):\n${printed_windows}${errors}")
endif()
string(REPLACE "\r\n" "\n" printed_windows "${printed_windows}")
if(NOT printed_windows STREQUAL printed_linux)
  message(FATAL_ERROR "printed differently:\n--- windows\n${printed_windows}--- linux\n${printed_linux}")
endif()
file(READ ${WORK}/windows/debug-strings.txt lines_windows)

string(REGEX MATCHALL "bytes, fnv" converted "${printed_linux}")
list(LENGTH converted frames)
set(timings "transT=([0-9]+), midT=([0-9]+), mid20T=([0-9]+)")
set(line_pattern "^(Prism YUV|RGB Transform) : Instance= frame=([0-9]+), ${timings}$")
foreach(side linux windows)
  string(REGEX REPLACE "\n$" "" text "${lines_${side}}")
  string(REPLACE "\n" ";" lines_${side} "${text}")
  list(LENGTH lines_${side} count)
  if(NOT count EQUAL frames)
    message(FATAL_ERROR "${side}: ${count} profiling lines for ${frames} converted frames:\n${lines_${side}}")
  endif()
  string(REGEX REPLACE "${timings}" "transT=t, midT=t, mid20T=t" masked_${side} "${text}")
endforeach()
if(NOT masked_windows STREQUAL masked_linux)
  message(FATAL_ERROR "the debugger received other lines than Linux wrote:\n--- windows\n${lines_windows}\n--- linux\n${lines_linux}")
endif()

# Each filter here is new for its one frame: the frame's time is its mean and its window's mean.
set(total 0)
foreach(line IN LISTS lines_windows)
  if(NOT line MATCHES "${line_pattern}" OR NOT CMAKE_MATCH_2 EQUAL 1 OR NOT CMAKE_MATCH_3 EQUAL CMAKE_MATCH_4
     OR NOT CMAKE_MATCH_3 EQUAL CMAKE_MATCH_5 OR CMAKE_MATCH_3 GREATER 1000000)
    message(FATAL_ERROR "not a first frame's line with a time below a second: \"${line}\"")
  endif()
  math(EXPR total "${total} + ${CMAKE_MATCH_3}")
endforeach()
if(total EQUAL 0)
  message(FATAL_ERROR "${frames} frames took no time at all: the counter did not run")
endif()
message(STATUS "the debugger received ${frames} profiling lines, ${total} us in all")
