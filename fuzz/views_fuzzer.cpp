// Runs the views (--list and --report, in every form) in-process on a fuzzed
// catalogue, in a fresh tree of two areas, and checks what must hold for
// every input: nothing of the area changes, the status is one a view ends
// with, and what it writes is a whole document of its form.
//
// Input: the catalogue, then a byte 0 and further arguments (split at
// blanks), as for the catalogue fuzzer. Without a view option among them the
// form is chosen by the input's length, so that plain catalogues serve as
// seeds as they are.
#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/program.h"
#include "basic/text.h"
#include "sandbox_calls.h"
#include "screen/console.h"

namespace {

[[noreturn]] void fault(const char* what) {
  std::fprintf(stderr, "INVARIANT BROKEN: %s\n", what);
  std::abort();
}

void check(bool holds, const char* what) {
  if (!holds) fault(what);
}

class StringSink : public tavlorn::ByteSink {
 public:
  void write(std::string_view bytes) override { text.append(bytes); }
  int error() const override { return 0; }
  void flush() override {}
  std::string text;
};

void writeAll(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) fault("the tree cannot be made");
}

// Every file below `directory` with its bytes (a directory as "<dir>"), to
// tell that a view changed nothing.
void snapshot(const std::string& directory, const std::string& below,
              std::map<std::string, std::string>& files) {
  DIR* dir = ::opendir(directory.c_str());
  if (!dir) fault("a directory of the tree cannot be listed");
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    std::string path = directory;
    path.append("/").append(name);
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) fault("a file of the tree is gone");
    if (S_ISDIR(info.st_mode)) {
      files[below + name] = "<dir>";
      snapshot(path, below + name + "/", files);
    } else {
      std::ifstream in(path, std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      files[below + name] = bytes.str();
    }
  }
  ::closedir(dir);
}

int removeOne(const char* path, const struct stat*, int, struct FTW*) {
  return ::remove(path);
}

// A small JSON reader that says whether `text` is one document: objects,
// arrays, strings with their escapes, numbers, true, false and null.
class JsonCheck {
 public:
  explicit JsonCheck(std::string_view text) : text_(text) {}

  bool whole() {
    skip();
    if (!value(0)) return false;
    skip();
    return at_ == text_.size();
  }

 private:
  void skip() {
    while (at_ < text_.size() &&
           std::string_view(" \t\r\n").find(text_[at_]) != std::string::npos) {
      ++at_;
    }
  }
  bool take(char c) {
    skip();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  bool word(std::string_view w) {
    if (text_.substr(at_, w.size()) != w) return false;
    at_ += w.size();
    return true;
  }
  bool string() {
    if (!take('"')) return false;
    while (at_ < text_.size()) {
      const auto c = static_cast<unsigned char>(text_[at_++]);
      if (c == '"') return true;
      if (c < 0x20) return false;
      if (c == '\\') {
        if (at_ >= text_.size()) return false;
        const char e = text_[at_++];
        if (e == 'u') {
          for (int i = 0; i < 4; ++i) {
            if (at_ >= text_.size() || !std::isxdigit(static_cast<unsigned char>(text_[at_++]))) {
              return false;
            }
          }
        } else if (std::string_view("\"\\/bfnrt").find(e) == std::string::npos) {
          return false;
        }
      }
    }
    return false;
  }
  bool number() {
    const std::size_t start = at_;
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    while (at_ < text_.size() &&
           std::string_view("0123456789.eE+-").find(text_[at_]) != std::string::npos) {
      ++at_;
    }
    return at_ > start;
  }
  bool value(int depth) {
    if (depth > 64) return false;
    skip();
    if (at_ >= text_.size()) return false;
    switch (text_[at_]) {
      case '{':
        ++at_;
        if (take('}')) return true;
        do {
          if (!string() || !take(':') || !value(depth + 1)) return false;
        } while (take(','));
        return take('}');
      case '[':
        ++at_;
        if (take(']')) return true;
        do {
          if (!value(depth + 1)) return false;
        } while (take(','));
        return take(']');
      case '"': return string();
      case 't': return word("true");
      case 'f': return word("false");
      case 'n': return word("null");
      default: return number();
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

// Whether `text` is UTF-8 throughout, as JSON and the page must be: each
// lead byte followed by as many continuation bytes as it announces.
bool isUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i++]);
    std::size_t more = 0;
    if (c >= 0xF0 && c < 0xF8) {
      more = 3;
    } else if (c >= 0xE0) {
      more = c < 0xF0 ? 2 : 99;
    } else if (c >= 0xC0) {
      more = 1;
    } else if (c >= 0x80) {
      return false;
    }
    if (more > text.size() - i) return false;
    for (; more > 0; --more) {
      if ((static_cast<unsigned char>(text[i++]) & 0xC0) != 0x80) return false;
    }
  }
  return true;
}

const char* const kForms[] = {"--list=text", "--list=json",   "--list=html",
                              "--list=atom", "--report=text", "--report=json"};

// The arguments of the run: those after the byte 0, less what writes beside
// standard output (every file of the tree must stay as it was), with a view
// form chosen by `size` where they hold none; and that form.
std::vector<std::string> viewArguments(std::string_view input, std::size_t cut, std::size_t size,
                                       std::string& form) {
  std::vector<std::string> arguments;
  if (cut != std::string_view::npos) {
    for (std::string& argument : tavlorn::splitAt(input.substr(cut + 1), " ")) {
      if (argument.starts_with("--output") || argument.starts_with("--summary")) continue;
      if (argument.starts_with("--list") || argument.starts_with("--report")) form = argument;
      arguments.push_back(std::move(argument));
    }
  }
  if (form.empty()) {
    form = kForms[size % std::size(kForms)];
    arguments.push_back(form);
  }
  // Both areas of the tree with every view, the top one alone without /ALL.
  if (size % 2 == 0) arguments.push_back("/ALL");
  return arguments;
}

// A fresh tree of two areas with the catalogue in both: a file present, an
// empty one, an upload, and a directory where a name may point.
std::string makeTree(std::string_view catalogue) {
  const char* base = std::getenv("TMPDIR");
  std::string directory = std::string(base && *base ? base : "/tmp") + "/tavlorn-views-XXXXXX";
  if (::mkdtemp(directory.data()) == nullptr) fault("no temporary directory");
  writeAll(directory + "/FILES.BBS", catalogue);
  writeAll(directory + "/A.ZIP", "present");
  writeAll(directory + "/EMPTY.ZIP", "");
  writeAll(directory + "/NEW.ZIP", "an upload");
  ::mkdir((directory + "/sub").c_str(), 0700);
  ::mkdir((directory + "/sub/DIR.ZIP").c_str(), 0700);
  writeAll(directory + "/sub/files.bbs", catalogue);
  return directory;
}

// Whether every line of a text list (CR LF between them) is within 79
// columns, as a screen shows it: a byte a column, an escape sequence of
// ANSI screens none (ESC [, parameters and intermediates, a final byte; or
// ESC and one byte), and no tab, which the list writes as blanks.
bool fitsEightyColumns(std::string_view list) {
  std::size_t columns = 0;
  for (std::size_t at = 0; at < list.size();) {
    if (list.substr(at, 2) == "\r\n") {
      columns = 0;
      at += 2;
      continue;
    }
    const char c = list[at++];
    if (c == '\t') return false;
    if (c == '\x1B') {
      if (at < list.size() && list[at] == '[') {
        ++at;
        while (at < list.size() && list[at] >= 0x20 && list[at] <= 0x3F) ++at;
        if (at < list.size() && list[at] >= 0x40 && list[at] <= 0x7E) ++at;
      } else if (at < list.size() && list[at] >= 0x40 && list[at] <= 0x5F) {
        ++at;
      }
      continue;
    }
    if (++columns > 79) return false;
  }
  return true;
}

// Whatever a view wrote is a whole document of its form (a refused option,
// and a directory without a catalogue, write none).
void checkDocument(const std::string& form, const std::string& out, int status) {
  if (out.empty()) return;
  if (form == "--list=json" || form == "--report=json") {
    check(isUtf8(out), "JSON that is not UTF-8");
    check(JsonCheck(out).whole(), "JSON that is not one whole document");
  } else if (form == "--list=html") {
    check(isUtf8(out), "a page that is not UTF-8");
    check(out.ends_with("</html>\n"), "a page cut short");
  } else if (form == "--list=atom") {
    check(isUtf8(out), "a feed that is not UTF-8");
    check(out.ends_with("</feed>\n"), "a feed cut short");
  } else if (form == "--list=text") {
    check(out.ends_with("\r\n"), "a text list cut short");
    check(fitsEightyColumns(out), "a line of the text list wider than 79 columns");
  } else {
    check(out.ends_with("\n"), "a text report cut short");
  }
  check(status != 5 || form.starts_with("--report"), "a list that ended with 5");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = input.rfind('\0');
  const std::string_view catalogue = cut == std::string_view::npos ? input : input.substr(0, cut);
  std::string form;
  const std::vector<std::string> arguments = viewArguments(input, cut, size, form);
  const std::string directory = makeTree(catalogue);
  std::map<std::string, std::string> before;
  snapshot(directory, "", before);
  {
    tavlorn::fuzzing::SandboxCalls calls(directory);
    tavlorn::Console console;
    StringSink errors;
    StringSink output;
    tavlorn::ProgramContext context{console, calls, directory, errors, output, {}};
    const int status = static_cast<int>(tavlorn::runProgram(context, arguments, nullptr));
    std::map<std::string, std::string> after;
    snapshot(directory, "", after);
    check(after == before, "a view changed a file of the area");
    check(status >= 0 && (status <= 5 || status == 64), "a status that no view ends with");
    check(status != 1 || !errors.text.empty(), "a failure without a reason line");
    checkDocument(form, output.text, status);
  }
  ::nftw(directory.c_str(), removeOne, 16, FTW_DEPTH | FTW_PHYS);
  return 0;
}
