// The text list: per catalogue a header, then each entry as the catalogue
// holds it, behind the size and the date of its file.
#include <string>

#include "survey/iso_time.h"
#include "survey/list_forms.h"

namespace tavlorn {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
// The size, right-aligned, two blanks, the date, two blanks.
constexpr std::size_t kSizeWidth = 10;
constexpr std::size_t kDateWidth = 10;
constexpr std::size_t kLeadWidth = kSizeWidth + 2 + kDateWidth + 2;

std::string rightAligned(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

class TextList : public ListForm {
 public:
  explicit TextList(ViewOutput& out) : out_(out) {}

  void begin(std::optional<int> newDays) override {
    if (newDays) {
      out_.append("Files changed within the last " + std::to_string(*newDays) + " days");
      out_.append(kLineEnd);
      out_.append(kLineEnd);
    }
  }

  void startArea(std::string_view path, const ListCounts& counts) override {
    out_.appendBytes(path);
    out_.append(kLineEnd);
    out_.append(countsText(counts));
    out_.append(kLineEnd);
    out_.append(std::string(79, '-'));
    out_.append(kLineEnd);
  }

  void entry(const ListedEntry& entry) override {
    const ListedFile& file = entry.file;
    out_.append(rightAligned(file.present ? std::to_string(file.size) : "-", kSizeWidth));
    out_.append("  ");
    out_.append(rightAligned(file.present ? isoDate(file.modified) : "-", kDateWidth));
    out_.append("  ");
    out_.appendBytes(entry.lines.front());
    out_.append(kLineEnd);
    for (const Text& line : entry.lines.subspan(1)) {
      if (!line.empty()) {
        out_.append(std::string(kLeadWidth, ' '));
        out_.appendBytes(line);
      }
      out_.append(kLineEnd);
    }
    out_.flushWhenLarge();
  }

  void endArea(const ListCounts&) override {
    out_.append(kLineEnd);
    out_.flush();
  }

  void passedOver(std::string_view directory, std::string_view why) override {
    ++passedOver_;
    out_.appendBytes(directory);
    out_.append(kLineEnd);
    out_.append("Passed over: ");
    out_.appendBytes(why);
    out_.append(kLineEnd);
    out_.append(kLineEnd);
    out_.flush();
  }

  void end(std::int64_t areas, const ListCounts& totals) override {
    out_.append(std::string(79, '='));
    out_.append(kLineEnd);
    out_.append("Total: " + totalText(areas, totals, passedOver_));
    out_.append(kLineEnd);
    out_.flush();
  }

 private:
  ViewOutput& out_;
  std::int64_t passedOver_ = 0;
};

}  // namespace

std::unique_ptr<ListForm> textList(ViewOutput& out) {
  return std::make_unique<TextList>(out);
}

}  // namespace tavlorn
