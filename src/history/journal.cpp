/*
 * Writes a run's journal and reads one back. The constructor writes four header fields, before()
 * appends four per record and after() three; read() steps through the file by these same counts,
 * so writer and reader must change together. A path ties an after record to its before record.
 */
#include "history/journal.h"

#include <map>

#include "files/names.h"

namespace tavlorn {

namespace {

constexpr std::string_view kMagic = "tavlorn journal 1";
constexpr std::string_view kBefore = "before";
constexpr std::string_view kAfter = "after";
constexpr std::string_view kNone = "-";

// read() passes this text to ObjectId::fromHex() without testing for the dash first.
std::string idText(const std::optional<ObjectId>& id) {
  return id ? id->hex() : std::string(kNone);
}

// Splits `bytes` into the fields each byte 0 ends; what follows the last
// byte 0 was cut short and is left out.
std::vector<std::string_view> fieldsOf(std::string_view bytes) {
  // The views point into `bytes`, which must outlive them. "a\0b\0c" gives "a" and "b"; an empty
  // field still counts.
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (std::size_t end = bytes.find('\0'); end != std::string_view::npos;
       end = bytes.find('\0', start)) {
    fields.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return fields;
}

}  // namespace

Journal::Journal(Files& files, std::string path, const JournalHeader& header)
    : files_(files), path_(std::move(path)), file_(files.create(path_)) {
  field(kMagic);
  field(header.run);
  field(header.started);
  field(header.command);
  // The contents are synced first, then the directory that holds the new entry.
  file_.sync();
  files_.syncDirectory(directoryOf(path_));
}

void Journal::field(std::string_view text) {
  std::string bytes(text);
  bytes.push_back('\0');
  file_.write(bytes);
}

void Journal::before(const std::string& path, const std::optional<ObjectId>& old,
                     const std::optional<ObjectId>& now, bool durable) {
  // The path goes last, so a record that has its path is whole.
  field(kBefore);
  field(idText(old));
  field(idText(now));
  field(path);
  if (durable) {
    file_.sync();
  } else {
    file_.flush();
  }
}

void Journal::after(const std::string& path, bool replaced) {
  field(kAfter);
  field(replaced ? "replaced" : "kept");
  field(path);
}

void Journal::remove() {
  file_.close();
  files_.deleteFile(path_);
}

std::optional<ReadJournal> Journal::read(Files& files, const std::string& path) {
  if (!files.examine(path)) return std::nullopt;
  const FileImage image = files.readFoundImage(path);
  const std::vector<std::string_view> fields = fieldsOf(image.bytes);
  if (fields.size() < 4 || fields[0] != kMagic) return std::nullopt;
  ReadJournal journal;
  journal.header = {std::string(fields[1]), std::string(fields[2]), std::string(fields[3])};
  std::map<std::string_view, std::size_t> recordOf;
  for (std::size_t i = 4; i < fields.size();) {
    if (fields[i] == kBefore && i + 3 < fields.size()) {
      JournalRecord record;
      record.old = ObjectId::fromHex(fields[i + 1]);
      record.now = ObjectId::fromHex(fields[i + 2]);
      record.path = fields[i + 3];
      // A path journaled twice points to its newest record, which then takes the next after.
      recordOf[fields[i + 3]] = journal.records.size();
      journal.records.push_back(std::move(record));
      i += 4;
    } else if (fields[i] == kAfter && i + 2 < fields.size()) {
      const auto found = recordOf.find(fields[i + 2]);
      if (found != recordOf.end()) {
        // Without an after record `replaced` stays empty, which differs from false ("kept").
        journal.records[found->second].replaced = fields[i + 1] == "replaced";
      }
      i += 3;
    } else {
      // Nothing behind this point is read, as the field boundaries of later records are unknown.
      break;  // cut short
    }
  }
  return journal;
}

}  // namespace tavlorn
