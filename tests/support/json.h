// A small JSON reader for the tests: what the program writes, parsed back,
// and checked against the schemas the manual gives.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavlorn::testing {

struct Json {
  enum class Kind { kNull, kBoolean, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  bool boolean = false;
  double number = 0;
  bool integer = false;  // the number was written without a fraction or exponent
  std::string string;    // UTF-8
  std::vector<Json> items;
  // The members in the order written: their names, and their values.
  std::vector<std::string> names;
  std::vector<Json> values;

  // The member `name`; fails the test (and gives null) when there is none.
  const Json& operator[](std::string_view name) const;
  bool has(std::string_view name) const;
};

// Parses `text` as one JSON document; `error` says why it is none (then the
// result is null). Strings must be valid UTF-8.
Json parseJson(std::string_view text, std::string* error = nullptr);

// Why `value` does not fit `schema`, or nothing. A schema is JSON itself: an
// object gives the members a value must have, exactly; an array of one
// element gives the schema of every item; a string names the types allowed,
// "|" between them: "string", "integer", "number", "boolean", "null", or
// "=text" for that one string.
std::string schemaMismatch(const Json& value, const Json& schema, const std::string& at = "$");

// The schema the manual (docs/tavlorn.1) gives under the comment
// `.\" schema: NAME`.
Json manualSchema(const std::string& name);

// `text` parsed, after checking (as the test's expectations) that it is one
// JSON document that fits the manual's schema `schema`.
Json checkedJson(const std::string& text, const std::string& schema);

}  // namespace tavlorn::testing
