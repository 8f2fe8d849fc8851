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
# the link step, and every library linked in must be built with them.
set(CMAKE_C_FLAGS_INIT "-pthread -fexceptions")
set(CMAKE_CXX_FLAGS_INIT "-pthread -fexceptions")

# - A thread starts at once only while the pool has a Web Worker ready for it; beyond the pool it
#   starts only once the thread that created it has returned to the browser's event loop, which a
#   thread that goes on to wait for it never does. The pool holds the UI thread, the five workers
#   and the threads that a test starts besides (a watchdog, threads that play workers). A thread
#   that ends goes back to the pool.
# - main() runs on a thread of the pool (PROXY_TO_PTHREAD): the program's UI thread blocks, and the
#   browser's own main thread must not.
# - Every thread's stack comes out of the initial memory: the default 16 MB does not hold them.
#   The memory is fixed, not growing: with threads, a memory that grows makes every access from
#   JavaScript check whether it moved.
# - EXIT_RUNTIME: main's return ends the runtime and gives its exit code to Node or the page.
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-pthread -fexceptions -sPTHREAD_POOL_SIZE=12 -sPROXY_TO_PTHREAD -sINITIAL_MEMORY=128MB \
-sEXIT_RUNTIME=1")
