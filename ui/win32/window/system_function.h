#pragma once

#include <windows.h>

namespace ui::win32 {

// A function of the system that newer versions added, looked up as the program runs, so that the
// program still starts on systems without it and falls back on an older call; null where the
// module or the function is missing. `Function` is a pointer to a function.
template <class Function>
Function SystemFunction(HMODULE module, const char* name) {
  if (!module)
    return nullptr;
  // Through void (*)(), which any function pointer may be cast to and from without a warning.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace ui::win32
