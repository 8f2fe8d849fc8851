#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "runtime/conversions.h"

// Texts between the program (UTF-16 in rt::String, UTF-8 in messages) and the Win32 API (UTF-16
// in wchar_t, which is 16 bits wide on Windows).
namespace ui::win32 {

std::wstring ToWide(std::u16string_view text);
rt::String FromWide(std::wstring_view text);
// Invalid sequences become U+FFFD.
std::wstring WideFromUtf8(std::string_view text);

// The text of a window, such as a control's caption or an edit's contents.
std::wstring WindowText(HWND window);

}  // namespace ui::win32
