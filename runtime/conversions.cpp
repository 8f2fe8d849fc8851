/*
 * Converts between 32-bit integers, UTF-16 text and UTF-8. Parsing narrows the text to chars for
 * from_chars, and a rejected text goes through ToUtf8 into the exception's message.
 */
#include "conversions.h"

#include <charconv>

namespace rt {

String IntToStr(std::int32_t value) {
  // The longest value, -2147483648, takes 11 chars, so to_chars cannot run out of room.
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  return String(digits, end);
}

std::int32_t StrToInt(const String& text) {
  // Anything outside ASCII cannot be part of a decimal number; marking it so lets from_chars,
  // which reads chars, decide the rest.
  std::string narrow(text.size(), '?');
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] < 0x80)
      narrow[i] = static_cast<char>(text[i]);
  }
  std::int32_t value = 0;
  const char* const end = narrow.data() + narrow.size();
  const auto [stop, error] = std::from_chars(narrow.data(), end, value);
  // from_chars stops at the first char it cannot use, so "12x" parses as 12 and only stop != end
  // rejects it.
  if (narrow.empty() || error != std::errc() || stop != end) {
    throw EConvertError("'" + ToUtf8(text) + "' is not a valid integer value");
  }
  return value;
}

std::string ToUtf8(const String& text) {
  std::string utf8;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    const bool pair = c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                      text[i + 1] < 0xE000;
    // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; ++i consumes the low half, so the loop
    // does not see it again as a lone surrogate.
    if (pair)
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    if (c >= 0xD800 && c < 0xE000)
      c = 0xFFFD;  // a lone surrogate
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else if (c < 0x800) {
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      utf8 += static_cast<char>(0xE0 | (c >> 12));
      utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      utf8 += static_cast<char>(0xF0 | (c >> 18));
      utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return utf8;
}

}  // namespace rt
