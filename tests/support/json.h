#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// A small JSON reader for the tests: enough to check documents that the program writes.
namespace json {

struct Value;
using Array = std::vector<Value>;
using Object = std::map<std::string, Value, std::less<>>;

struct Value {
  std::variant<std::nullptr_t, bool, double, std::string, Array, Object> data;

  const Object* AsObject() const { return std::get_if<Object>(&data); }
  const Array* AsArray() const { return std::get_if<Array>(&data); }
  const std::string* AsString() const { return std::get_if<std::string>(&data); }
  const double* AsNumber() const { return std::get_if<double>(&data); }
  const bool* AsBool() const { return std::get_if<bool>(&data); }
  // The member `key` of an object; null if this is no object or has no such member.
  const Value* Member(std::string_view key) const;
};

// The document in `text`, or nothing if it is not well-formed JSON.
std::optional<Value> Parse(std::string_view text);

}  // namespace json
