# Cross-compiling for the browser with Debian's emscripten: WebAssembly with real threads, each a
# Web Worker sharing the program's memory. Programs end in .js beside their .wasm; CTest and
# gtest_discover_tests run them under Node.

# Packages built for the browser, such as GoogleTest, are found through CMAKE_PREFIX_PATH, outside
# emscripten's system root.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
# The loader that emscripten 3.1.6 writes reads the .wasm with fetch() wherever there is one, and
# Node's takes no file names: without it, the loader reads the file itself.
find_program(NODE_JS_EXECUTABLE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${NODE_JS_EXECUTABLE} --no-experimental-fetch)
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# Threads, and C++ exceptions, which emscripten leaves off by default; both go on the compile and
# the link step, and every library linked in must be built with them. The exceptions are
# emscripten's, in JavaScript, not WebAssembly's own (-fwasm-exceptions), though these send a call
# that an exception may pass out to JavaScript and back: Debian's clang 14 keeps a landing pad's
# state in a plain global, where the libunwind of emscripten 3.1.6 keeps it per thread, so that
# with threads no catch by type would ever match.
set(CMAKE_C_FLAGS_INIT "-pthread -fexceptions")
set(CMAKE_CXX_FLAGS_INIT "-pthread -fexceptions")

# - A thread starts at once only while the pool has a Web Worker ready for it; beyond the pool it
#   starts only once the thread that created it has returned to the browser's event loop, which a
#   thread that goes on to wait for it never does. Each program sizes its pool for the threads it
#   runs at once (calvendra_web_threads below, which every program calls); a pool that runs out
#   is an error, EAGAIN from pthread_create and so std::system_error from std::thread, never a
#   thread that starts late.
#   emscripten 3.1.6 ignores PTHREAD_POOL_SIZE_STRICT=2 once main() is proxied, so thread-pool.js
#   does what it would. A thread that ends goes back to the pool.
# - main() runs on a thread of the pool (PROXY_TO_PTHREAD): the program's UI thread blocks, and the
#   browser's own main thread must not.
# - EXIT_RUNTIME: main's return ends the runtime and gives its exit code to Node or the page.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-pthread -fexceptions -sPROXY_TO_PTHREAD -sEXIT_RUNTIME=1")

# The threads and the memory of one program: a pool of `pool` threads, main()'s own included, and
# `memory` bytes of memory (a multiple of 64 KiB). Every thread's stack comes out of that memory;
# the memory is fixed, not growing: with threads, a memory that grows makes every access from
# JavaScript check whether it moved, and a program that runs out of it fails at once. main() does
# not wait for the pool's Web Workers (PTHREAD_POOL_DELAY_LOAD), which thread-pool.js loads after
# the page's first window: a thread created early starts once its worker has loaded, the
# browser's main thread being free.
function(calvendra_web_threads target pool memory)
  set(thread_pool ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/thread-pool.js)
  # thread-pool.js replaces functions of the loader that emscripten writes, as the version that it
  # names writes them: with another, it would fail only in a browser, or quietly do nothing.
  file(STRINGS ${thread_pool} written_for REGEX "^// Written for emscripten [0-9.]+\\.$")
  string(REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+" written_for "${written_for}")
  if(NOT EMSCRIPTEN_VERSION VERSION_EQUAL written_for)
    message(FATAL_ERROR "cmake/thread-pool.js is written for emscripten ${written_for}, "
                        "not for ${EMSCRIPTEN_VERSION}: check what it replaces in the new loader, "
                        "then the version that it names.")
  endif()
  target_link_options(${target} PRIVATE -sPTHREAD_POOL_SIZE=${pool} -sPTHREAD_POOL_SIZE_STRICT=2
                      "--pre-js=${thread_pool}" -sPTHREAD_POOL_DELAY_LOAD=1
                      -sINITIAL_MEMORY=${memory})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${thread_pool})
endfunction()
