# GoogleTest for a cross build (Windows, the browser), built from the sources that Debian's
# libgtest-dev ships with this build's toolchain, into this build's folder, and found from there:
# Debian's own GoogleTest is built for Linux and serves the native builds alone. It is built while
# the project configures, so that `cmake --preset windows` or `cmake --preset web` is all that a
# cross build needs; a later configure finds it built and does nothing.
set(cross_gtest ${CMAKE_BINARY_DIR}/googletest)

function(cross_gtest_step)
  execute_process(COMMAND ${CMAKE_COMMAND} ${ARGN} OUTPUT_VARIABLE output ERROR_VARIABLE output
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "GoogleTest for ${CMAKE_SYSTEM_NAME} did not build:\n${output}")
  endif()
endfunction()

if(NOT EXISTS ${cross_gtest}/install/.complete)
  message(STATUS "Building GoogleTest for ${CMAKE_SYSTEM_NAME} into ${cross_gtest}")
  cross_gtest_step(-S /usr/src/googletest -B ${cross_gtest}/build -G ${CMAKE_GENERATOR}
                   -DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE} -DCMAKE_BUILD_TYPE=Release
                   -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX=${cross_gtest}/install)
  cross_gtest_step(--build ${cross_gtest}/build)
  cross_gtest_step(--install ${cross_gtest}/build)
  file(TOUCH ${cross_gtest}/install/.complete)
endif()
list(APPEND CMAKE_PREFIX_PATH ${cross_gtest}/install)
