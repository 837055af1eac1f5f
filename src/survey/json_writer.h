// The JSON documents of the program (the list, the report, the run's
// summary), written as they go.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavlorn {

// Appends one document to `out`, which its owner may write out and empty
// between any two calls: the writer keeps its place in the document, puts
// the commas between members and elements and the line breaks of the
// layout, and the caller gives names and values.
class JsonWriter {
 public:
  // How an array's elements stand.
  enum class Layout {
    kInline,   // [a,b]
    kLines,    // each element on a line of its own: [\n{...},\n{...}]
    kRecords,  // the same, and the "]" on a line of its own too (the document's records)
  };

  explicit JsonWriter(std::string& out) : out_(out) {}

  // Opens the document with the members every document of the program
  // begins with: {"format":"tavlorn-NAME","version":1,"codepage":N
  void beginDocument(std::string_view name, int codePage);
  // Closes it, and ends its line.
  void endDocument();

  // The next member's name; its value follows. Inline, as is the rest but
  // the document's head and end: a list writes some ten names and values,
  // an object and an array for every entry.
  JsonWriter& key(std::string_view name) {
    Level& level = levels_.back();
    const std::size_t at = out_.size();
    const std::size_t comma = level.empty ? 0 : 1;
    level.empty = false;
    // One growth of the text for the comma, the quoted name and the colon.
    out_.resize(at + comma + name.size() + 3);
    char* to = out_.data() + at;
    if (comma) *to++ = ',';
    *to++ = '"';
    name.copy(to, name.size());
    to += name.size();
    to[0] = '"';
    to[1] = ':';
    named_ = true;
    return *this;
  }
  void beginObject() {
    value().push_back('{');
    levels_.push_back({});
  }
  void endObject() {
    levels_.pop_back();
    out_.push_back('}');
  }
  void beginArray(Layout layout = Layout::kInline) {
    value().push_back('[');
    levels_.push_back({layout, true});
  }
  void endArray() {
    if (levels_.back().layout == Layout::kRecords) out_.push_back('\n');
    levels_.pop_back();
    out_.push_back(']');
  }

  template <std::integral Number>
  requires(!std::same_as<Number, bool>) void number(Number n) { value().append(std::to_string(n)); }
  void boolean(bool b) { value().append(b ? "true" : "false"); }
  void null() { value().append("null"); }
  // A string that needs no escape (a word of the program's own, a time).
  void plainText(std::string_view text) {
    std::string& out = value();
    out.push_back('"');
    out.append(text);
    out.push_back('"');
  }
  // The place of a value whose JSON text is made elsewhere (a number in a
  // form of its own, a string escaped by text_forms.h): the comma and line
  // break before it are written, and the caller appends the value.
  std::string& value() {
    if (named_) {
      named_ = false;
      return out_;
    }
    return elementPlace();
  }

 private:
  struct Level {
    Layout layout = Layout::kInline;
    bool empty = true;
  };
  // The place of the next element of an array (or of the document itself).
  std::string& elementPlace() {
    if (levels_.empty()) return out_;
    Level& level = levels_.back();
    if (!level.empty) out_.push_back(',');
    level.empty = false;
    if (level.layout != Layout::kInline) out_.push_back('\n');
    return out_;
  }
  std::string& out_;
  std::vector<Level> levels_;
  bool named_ = false;
};

}  // namespace tavlorn
