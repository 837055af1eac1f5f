// The feed of new files: Atom 1.0, one entry a file that came into its
// area lately, in the order of the walk. A feed reader that polls it
// nightly shows each upload once: an entry is known by its area, its name and
// that time.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "survey/entry_lines.h"
#include "survey/iso_time.h"
#include "survey/list_forms.h"
#include "survey/text_forms.h"
#include "survey/web_forms.h"

namespace tavlorn {

namespace {

// 64 bits of `parts`, one after another with a line feed between them:
// FNV-1a.
std::uint64_t hashOf(std::initializer_list<std::string_view> parts) {
  std::uint64_t hash = 0xCBF29CE484222325ULL;
  bool first = true;
  for (const std::string_view part : parts) {
    if (!first) {
      hash ^= '\n';
      hash *= 0x100000001B3ULL;
    }
    first = false;
    for (const char c : part) {
      hash ^= static_cast<unsigned char>(c);
      hash *= 0x100000001B3ULL;
    }
  }
  return hash;
}

// The finaliser of SplitMix64: another 64 bits, every bit of `value` in each.
std::uint64_t mixed(std::uint64_t value) {
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
  return value ^ (value >> 31);
}

// A lasting identity for `parts`: a URN in the form of a UUID (version 8,
// made by a rule of its own) from a hash of them. Not for security: only to
// tell uploads apart, the same each night.
void appendIdentity(std::string& out, std::initializer_list<std::string_view> parts) {
  const std::uint64_t hash = hashOf(parts);
  const std::uint64_t halves[2] = {hash, mixed(hash)};
  char digits[32];
  for (int i = 0; i < 32; ++i) {
    digits[i] = "0123456789abcdef"[(halves[i / 16] >> (60 - 4 * (i % 16))) & 15];
  }
  digits[12] = '8';
  digits[16] = "89ab"[halves[1] & 3];
  const std::string_view hex(digits, 32);
  out += "urn:uuid:";
  out += hex.substr(0, 8);
  out += '-';
  out += hex.substr(8, 4);
  out += '-';
  out += hex.substr(12, 4);
  out += '-';
  out += hex.substr(16, 4);
  out += '-';
  out += hex.substr(20);
}

class AtomList : public ListForm {
 public:
  explicit AtomList(ViewOutput& out) : out_(out) {}

  void begin(const ListHeading& heading) override {
    link_ = heading.link;
    std::string title;
    if (heading.title.empty()) {
      title = defaultTitle(heading);
    } else {
      out_.forms().appendHtmlFileSystemText(title, heading.title);
    }
    std::string& out = out_.buffer();
    out +=
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<feed xmlns=\"http://www.w3.org/2005/Atom\">\n<id>";
    // The feed is the one of its address, or of its title where it has none.
    appendIdentity(out, {"feed", heading.link, heading.title});
    out += "</id>\n<title>" + title + "</title>\n";
    if (const std::string days = newDaysLine(heading); !days.empty()) {
      out += "<subtitle>" + days + "</subtitle>\n";
    }
    out += "<updated>" + isoTime(heading.made) + "</updated>\n<author><name>" + title +
           "</name></author>\n"
           "<generator>tavlorn</generator>\n";
    if (!link_.empty()) {
      out += "<link rel=\"alternate\" href=\"";
      out_.forms().appendHtmlFileSystemText(out, link_);
      out += "\"/>\n";
    }
  }

  // A feed has no place to say that an area's entry table was full, as
  // none for a directory passed over: standard error and the status tell.
  void startArea(const AreaHeading& area) override {
    path_ = area.path;
    category_.clear();
    out_.forms().appendHtmlFileSystemText(category_, areaDirectory(area.path));
    category_ = "<category term=\"" + category_ + "\"";
    if (!area.title.empty()) {
      category_ += " label=\"";
      out_.forms().appendHtmlBytes(category_, area.title);
      category_ += "\"";
    }
    category_ += "/>\n";
  }

  void entry(const ListedEntry& entry) override {
    const ListedFile& file = entry.file;
    std::string& out = out_.buffer();
    out += "<entry>\n<id>";
    const std::string arrived = std::to_string(file.arrived);
    appendIdentity(out, {path_, file.name, arrived});
    out += "</id>\n<title>";
    out_.forms().appendHtmlBytes(out, withoutEscapes(entry.name, scratch_));
    out += "</title>\n<updated>";
    out += isoTime(file.arrived);
    out += "</updated>\n";
    std::string& description = descriptionText_;
    description.clear();
    descriptionOf(entry.lines, description_);
    bool first = true;
    for (const std::string_view line : description_) {
      if (!first) description += '\n';
      first = false;
      out_.forms().appendHtmlBytes(description, withoutEscapes(line, scratch_));
    }
    if (!link_.empty()) {
      out += "<link rel=\"alternate\" href=\"";
      out_.forms().appendHtmlFileSystemText(out, downloadAddress(link_, path_, file.name));
      out += "\" length=\"";
      out += std::to_string(file.size);
      out += "\"/>\n";
    } else {
      // An entry without a link holds its text as content.
      out += "<content type=\"text\">";
      out += description;
      out += "</content>\n";
    }
    out += "<summary type=\"text\">";
    out += description;
    out += "</summary>\n";
    out += category_;
    out += "</entry>\n";
    out_.flushWhenLarge();
  }

  void endArea(const ListCounts&) override { out_.flush(); }

  // A feed has no place for it: standard error and the status tell of it.
  void passedOver(std::string_view, std::string_view) override {}

  void end(std::int64_t, const ListCounts&) override {
    out_.append("</feed>\n");
    out_.flush();
  }

 private:
  ViewOutput& out_;
  std::string link_;
  std::string path_;
  std::string category_;
  std::vector<std::string_view> description_;
  std::string descriptionText_;
  std::string scratch_;
};

}  // namespace

std::unique_ptr<ListForm> atomList(ViewOutput& out) {
  return std::make_unique<AtomList>(out);
}

}  // namespace tavlorn
