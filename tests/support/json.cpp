/*
 * Parses a JSON text by recursive descent into one tree of Values. Document reads a single value
 * and then requires the whole text to be used up, while Read picks a reader by the first
 * character, and the array and object readers call it again for their items. The readers share the
 * cursor pos_, which only moves forward, and a failure in one of them travels up as nullopt, so no
 * partial tree comes out.
 */
#include "json.h"

#include <cstdlib>

namespace json {
namespace {

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  std::optional<Value> Document() {
    auto value = Read();
    Skip();
    if (!value || pos_ != text_.size())
      return std::nullopt;
    return value;
  }

 private:
  void Skip() {
    while (pos_ < text_.size() &&
           std::string_view(" \t\r\n").find(text_[pos_]) != std::string_view::npos)
      ++pos_;
  }
  // Skips whitespace even when it returns false, so callers can try one character after another.
  bool Take(char c) {
    Skip();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  bool Word(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word)
      return false;
    pos_ += word.size();
    return true;
  }

  std::optional<Value> Read() {
    Skip();
    if (pos_ >= text_.size())
      return std::nullopt;
    const char c = text_[pos_];
    if (c == '{')
      return ReadObject();
    if (c == '[')
      return ReadArray();
    if (c == '"') {
      auto text = ReadString();
      return text ? std::optional<Value>(Value{*text}) : std::nullopt;
    }
    if (Word("true"))
      return Value{true};
    if (Word("false"))
      return Value{false};
    if (Word("null"))
      return Value{nullptr};
    return ReadNumber();
  }

  std::optional<Value> ReadNumber() {
    // strtod needs a terminated string, which a view into the text is not, so it works on a copy
    // of at most 40 characters; end then tells how far to move pos_.
    const std::string digits(text_.substr(pos_, 40));
    char* end = nullptr;
    const double number = std::strtod(digits.c_str(), &end);
    if (end == digits.c_str())
      return std::nullopt;
    pos_ += static_cast<std::size_t>(end - digits.c_str());
    return Value{number};
  }

  // Escapes are kept as they stand but for \" and \\: the checks compare plain names.
  std::optional<std::string> ReadString() {
    if (!Take('"'))
      return std::nullopt;
    std::string text;
    while (pos_ < text_.size() && text_[pos_] != '"') {
      // Steps over the backslash so that an escaped quote does not end the string: a\"b gives a"b,
      // while \n stays as two characters.
      if (text_[pos_] == '\\' && pos_ + 1 < text_.size()) {
        ++pos_;
        if (text_[pos_] != '"' && text_[pos_] != '\\')
          text += '\\';
      }
      text += text_[pos_++];
    }
    if (pos_ >= text_.size())
      return std::nullopt;
    ++pos_;
    return text;
  }

  std::optional<Value> ReadArray() {
    Take('[');
    Array array;
    if (Take(']'))
      return Value{std::move(array)};
    // An item must follow each comma: in [1,] Read meets the bracket, finds no number there and
    // fails.
    do {
      auto item = Read();
      if (!item)
        return std::nullopt;
      array.push_back(std::move(*item));
    } while (Take(','));
    return Take(']') ? std::optional<Value>(Value{std::move(array)}) : std::nullopt;
  }

  std::optional<Value> ReadObject() {
    Take('{');
    Object object;
    if (Take('}'))
      return Value{std::move(object)};
    do {
      Skip();
      auto key = ReadString();
      if (!key || !Take(':'))
        return std::nullopt;
      auto item = Read();
      if (!item)
        return std::nullopt;
      // A repeated key keeps its last value.
      object.insert_or_assign(std::move(*key), std::move(*item));
    } while (Take(','));
    return Take('}') ? std::optional<Value>(Value{std::move(object)}) : std::nullopt;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

const Value* Value::Member(std::string_view key) const {
  const Object* object = AsObject();
  if (!object)
    return nullptr;
  const auto member = object->find(key);
  return member == object->end() ? nullptr : &member->second;
}

std::optional<Value> Parse(std::string_view text) {
  return Reader(text).Document();
}

}  // namespace json
