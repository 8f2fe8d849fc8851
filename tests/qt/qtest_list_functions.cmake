# Run as a script after a QtTest program is built: writes the CTest entries of its test
# functions, as the program lists them with -functions, to OUTPUT; each runs on PLATFORM.
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND "${PROGRAM}" -functions OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} -functions failed: ${result}")
endif()
string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*\\(\\)" functions "${listing}")
set(entries "")
foreach(function IN LISTS functions)
  string(REPLACE "()" "" name "${function}")
  string(APPEND entries
         "add_test([=[${PREFIX}.${name}]=] [=[${PROGRAM}]=] ${name})\n"
         "set_tests_properties([=[${PREFIX}.${name}]=] PROPERTIES "
         "ENVIRONMENT [=[QT_QPA_PLATFORM=${PLATFORM}]=])\n")
endforeach()
file(WRITE "${OUTPUT}" "${entries}")
