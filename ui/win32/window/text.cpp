/*
 * Converts UTF-16 texts unit for unit, surrogate pairs included, and leaves decoding UTF-8 to the
 * system.
 */
#include "text.h"

namespace ui::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16 units");

std::wstring ToWide(std::u16string_view text) {
  return std::wstring(text.begin(), text.end());
}

rt::String FromWide(std::wstring_view text) {
  return rt::String(text.begin(), text.end());
}

std::wstring WideFromUtf8(std::string_view text) {
  // MultiByteToWideChar takes a size of 0 for an error, so an empty text stops here.
  if (text.empty())
    return {};
  const int size = static_cast<int>(text.size());
  // This call only counts: the two bytes of "é" give 1, without a terminator, since the size is
  // passed explicitly.
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)), L'\0');
  // The length may overstate (it can count a DBCS conversion); keep what was really copied.
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(window, text.data(), static_cast<int>(text.size()) + 1)));
  return text;
}

}  // namespace ui::win32
