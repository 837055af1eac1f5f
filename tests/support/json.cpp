#include "support/json.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace tavlorn::testing {

namespace {

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  Json document(std::string* error) {
    Json value;
    try {
      value = parseValue();
      skipBlanks();
      if (at_ != text_.size()) fail("text after the document");
    } catch (const std::string& why) {
      if (error) *error = why + " at byte " + std::to_string(at_);
      return {};
    }
    if (error) error->clear();
    return value;
  }

 private:
  [[noreturn]] void fail(const std::string& why) { throw why; }

  void skipBlanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t')) {
      ++at_;
    }
  }

  char peek() {
    skipBlanks();
    if (at_ >= text_.size()) fail("unexpected end");
    return text_[at_];
  }

  void expect(char c) {
    if (peek() != c) fail(std::string("expected '") + c + "'");
    ++at_;
  }

  bool takeWord(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  Json parseValue() {
    Json value;
    const char c = peek();
    if (c == '{') {
      value.kind = Json::Kind::kObject;
      ++at_;
      if (peek() == '}') {
        ++at_;
        return value;
      }
      for (;;) {
        if (peek() != '"') fail("expected a member name");
        std::string name = parseString();
        expect(':');
        value.names.push_back(std::move(name));
        value.values.push_back(parseValue());
        if (peek() == ',') {
          ++at_;
          continue;
        }
        expect('}');
        return value;
      }
    }
    if (c == '[') {
      value.kind = Json::Kind::kArray;
      ++at_;
      if (peek() == ']') {
        ++at_;
        return value;
      }
      for (;;) {
        value.items.push_back(parseValue());
        if (peek() == ',') {
          ++at_;
          continue;
        }
        expect(']');
        return value;
      }
    }
    if (c == '"') {
      value.kind = Json::Kind::kString;
      value.string = parseString();
      return value;
    }
    for (const bool truth : {true, false}) {
      if (takeWord(truth ? "true" : "false")) {
        value.kind = Json::Kind::kBoolean;
        value.boolean = truth;
        return value;
      }
    }
    if (takeWord("null")) return value;
    return parseNumber();
  }

  Json parseNumber() {
    const std::size_t start = at_;
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    bool integer = true;
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c >= '0' && c <= '9') {
        ++at_;
      } else if (c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-') {
        integer = false;
        ++at_;
      } else {
        break;
      }
    }
    if (at_ == start) fail("not a value");
    const std::string digits(text_.substr(start, at_ - start));
    char* end = nullptr;
    Json value;
    value.kind = Json::Kind::kNumber;
    value.number = std::strtod(digits.c_str(), &end);
    value.integer = integer;
    if (end != digits.c_str() + digits.size()) fail("a malformed number");
    return value;
  }

  void appendUtf8(std::string& out, unsigned c) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }

  unsigned hex4() {
    if (at_ + 4 > text_.size()) fail("a cut \\u escape");
    unsigned value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[at_++];
      value <<= 4;
      if (c >= '0' && c <= '9') {
        value |= static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        value |= static_cast<unsigned>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        value |= static_cast<unsigned>(c - 'A' + 10);
      } else {
        fail("a bad \\u escape");
      }
    }
    return value;
  }

  // Checks one UTF-8 character at at_ and copies it.
  void copyCharacter(std::string& out) {
    const auto lead = static_cast<unsigned char>(text_[at_]);
    const int more = lead < 0x80                    ? 0
                     : lead >= 0xC2 && lead <= 0xDF ? 1
                     : lead >= 0xE0 && lead <= 0xEF ? 2
                     : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                    : -1;
    if (more < 0 || at_ + static_cast<std::size_t>(more) >= text_.size()) fail("invalid UTF-8");
    for (int i = 1; i <= more; ++i) {
      if ((static_cast<unsigned char>(text_[at_ + static_cast<std::size_t>(i)]) & 0xC0) != 0x80) {
        fail("invalid UTF-8");
      }
    }
    out.append(text_.substr(at_, static_cast<std::size_t>(more) + 1));
    at_ += static_cast<std::size_t>(more) + 1;
  }

  std::string parseString() {
    expect('"');
    std::string out;
    for (;;) {
      if (at_ >= text_.size()) fail("a cut string");
      const char c = text_[at_];
      if (c == '"') {
        ++at_;
        return out;
      }
      if (static_cast<unsigned char>(c) < 0x20) fail("a raw control character in a string");
      if (c != '\\') {
        copyCharacter(out);
        continue;
      }
      ++at_;
      if (at_ >= text_.size()) fail("a cut escape");
      const char e = text_[at_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned code = hex4();
          if (code >= 0xD800 && code <= 0xDBFF) {
            if (!takeWord("\\u")) fail("a lone surrogate");
            const unsigned low = hex4();
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          }
          appendUtf8(out, code);
          break;
        }
        default: fail("an unknown escape");
      }
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

const char* kindName(Json::Kind kind) {
  switch (kind) {
    case Json::Kind::kNull: return "null";
    case Json::Kind::kBoolean: return "boolean";
    case Json::Kind::kNumber: return "number";
    case Json::Kind::kString: return "string";
    case Json::Kind::kArray: return "array";
    case Json::Kind::kObject: return "object";
  }
  return "?";
}

// "AT: \"NAME\"WHAT".
std::string quoted(const std::string& at, const std::string& name, const char* what) {
  std::string text = at;
  text.append(": \"").append(name).append("\"").append(what);
  return text;
}

bool fitsType(const Json& value, std::string_view type) {
  if (type.starts_with('=')) {
    return value.kind == Json::Kind::kString && value.string == type.substr(1);
  }
  if (type == "integer") return value.kind == Json::Kind::kNumber && value.integer;
  return type == kindName(value.kind);
}

}  // namespace

const Json& Json::operator[](std::string_view name) const {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return values[i];
  }
  ADD_FAILURE() << "no member \"" << name << "\"";
  static const Json none;
  return none;
}

bool Json::has(std::string_view name) const {
  for (const std::string& member : names) {
    if (member == name) return true;
  }
  return false;
}

Json parseJson(std::string_view text, std::string* error) {
  return Parser(text).document(error);
}

std::string schemaMismatch(const Json& value, const Json& schema, const std::string& at) {
  switch (schema.kind) {
    case Json::Kind::kString: {
      std::string_view types = schema.string;
      for (std::size_t start = 0;;) {
        const std::size_t bar = types.find('|', start);
        if (fitsType(value, types.substr(start, bar - start))) return {};
        if (bar == std::string_view::npos) break;
        start = bar + 1;
      }
      return at + ": a " + kindName(value.kind) + ", not " + schema.string;
    }
    case Json::Kind::kArray: {
      if (value.kind != Json::Kind::kArray) return at + ": not an array";
      for (std::size_t i = 0; i < value.items.size(); ++i) {
        std::string why =
            schemaMismatch(value.items[i], schema.items.at(0), at + "[" + std::to_string(i) + "]");
        if (!why.empty()) return why;
      }
      return {};
    }
    case Json::Kind::kObject: {
      if (value.kind != Json::Kind::kObject) return at + ": not an object";
      for (const std::string& name : value.names) {
        if (!schema.has(name)) return quoted(at, name, " is not in the schema");
      }
      for (std::size_t i = 0; i < schema.names.size(); ++i) {
        const std::string& name = schema.names[i];
        if (!value.has(name)) return quoted(at, name, " is missing");
        std::string where = at;
        where.append(".").append(name);
        std::string why = schemaMismatch(value[name], schema.values[i], where);
        if (!why.empty()) return why;
      }
      return {};
    }
    default: return at + ": the schema holds a " + kindName(schema.kind);
  }
}

Json manualSchema(const std::string& name) {
  std::ifstream manual(TAVLORN_SOURCE_DIR "/docs/tavlorn.1");
  std::string line;
  while (std::getline(manual, line) && line != ".\\\" schema: " + name) {
  }
  std::string text;
  while (std::getline(manual, line) && line != ".EE") {
    if (line.starts_with('.')) continue;  // .RS, .EX: requests, not text
    for (std::size_t at = 0; (at = line.find('\\', at)) != std::string::npos;) {
      line.replace(at, 2, line.compare(at, 2, "\\e") == 0 ? "\\" : "-");
      ++at;
    }
    text += line + "\n";
  }
  std::string error;
  Json schema = parseJson(text, &error);
  EXPECT_EQ(error, "") << "the manual's schema \"" << name << "\":\n" << text;
  return schema;
}

Json checkedJson(const std::string& text, const std::string& schema) {
  std::string error;
  Json document = parseJson(text, &error);
  EXPECT_EQ(error, "") << text.substr(0, 2000);
  EXPECT_EQ(schemaMismatch(document, manualSchema(schema)), "") << text.substr(0, 2000);
  return document;
}

}  // namespace tavlorn::testing
