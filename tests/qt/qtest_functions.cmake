# add_qtest_functions(<target> <prefix> [<platform>]): one CTest entry per test function of the
# QtTest program <target>, named <prefix>.<function> and run on the Qt platform <platform>,
# offscreen unless given. The functions are asked of the program itself after each build, so a
# new one cannot be left out.
function(add_qtest_functions target prefix)
  set(platform offscreen)
  if(ARGC GREATER 2)
    set(platform "${ARGV2}")
  endif()
  set(listed "${CMAKE_CURRENT_BINARY_DIR}/${prefix}_functions.cmake")
  add_custom_command(
    TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D PROGRAM=$<TARGET_FILE:${target}> -D PREFIX=${prefix}
            -D PLATFORM=${platform} -D OUTPUT=${listed}
            -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/qtest_list_functions.cmake
    VERBATIM)
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${prefix}_include.cmake")
  file(WRITE "${include_file}"
       "if(EXISTS \"${listed}\")\n"
       "  include(\"${listed}\")\n"
       "else()\n"
       "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
