# Sanitizer builds of the program's code and its tests, chosen with CALVENDRA_SANITIZE:
#   thread   ThreadSanitizer
#   address  AddressSanitizer (with LeakSanitizer) and UndefinedBehaviorSanitizer
# Such a build serves the tests alone, so it leaves out what is not our C++ code or is not tested
# (benchmarks, resources, packaging, the protocol model): CALVENDRA_TESTS_ONLY.
set(CALVENDRA_SANITIZE "" CACHE STRING "Build for the tests under a sanitizer: thread or address")
set_property(CACHE CALVENDRA_SANITIZE PROPERTY STRINGS "" thread address)

if(CALVENDRA_SANITIZE STREQUAL "thread")
  set(sanitize_flags -fsanitize=thread)
elseif(CALVENDRA_SANITIZE STREQUAL "address")
  # Undefined behaviour ends the program instead of being reported and passed over, so that a
  # test which runs into it fails.
  set(sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined)
elseif(NOT CALVENDRA_SANITIZE STREQUAL "")
  message(FATAL_ERROR "CALVENDRA_SANITIZE is thread, address or empty, not '${CALVENDRA_SANITIZE}'")
endif()

if(sanitize_flags)
  # Optimised as far as the sanitizers advise, and with what their reports need: frame pointers for
  # whole stacks, line tables for file and line. More debug information would double the time the
  # sanitizer builds take to compile.
  add_compile_options(${sanitize_flags} -O1 -g1 -fno-omit-frame-pointer)
  add_link_options(${sanitize_flags})
  set(CALVENDRA_TESTS_ONLY ON)
else()
  set(CALVENDRA_TESTS_ONLY OFF)
endif()
