#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace rt {

// Texts are UTF-16, as the window shows them.
using String = std::u16string;

// Raised when a text is not what a conversion needs.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Plain decimal text: no separators, no leading zeros, a minus sign where the number is negative.
String IntToStr(std::int32_t value);

// The 32-bit integer that `text` writes in decimal: an optional minus sign and digits, nothing
// else. Raises EConvertError, naming the text, for anything else or a number out of range.
std::int32_t StrToInt(const String& text);

// UTF-8 for messages and logs.
std::string ToUtf8(const String& text);

// A number from `from` up to `to` - 1, uniformly drawn from the process's generator, which is
// seeded once from a clock. For one thread only: the UI thread.
std::int32_t RandomRange(std::int32_t from, std::int32_t to);

}  // namespace rt
