#include "support/archive_maker.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <memory>

namespace tavlorn::testing {
namespace {

la_ssize_t append(struct archive*, void* out, const void* buffer, size_t size) {
  static_cast<std::string*>(out)->append(static_cast<const char*>(buffer), size);
  return static_cast<la_ssize_t>(size);
}

void check(struct archive* a, int status) {
  if (status < ARCHIVE_WARN) ADD_FAILURE() << "writing the fixture: " << archive_error_string(a);
}

}  // namespace

std::string makeArchive(ArchiveFormat format, const std::vector<ArchiveMember>& members) {
  std::unique_ptr<struct archive, int (*)(struct archive*)> a(archive_write_new(),
                                                              archive_write_free);
  switch (format) {
    case ArchiveFormat::kZip: check(a.get(), archive_write_set_format_zip(a.get())); break;
    case ArchiveFormat::kZipStored:
      check(a.get(), archive_write_set_format_zip(a.get()));
      check(a.get(), archive_write_set_options(a.get(), "zip:compression=store"));
      break;
    case ArchiveFormat::kZipEncrypted:
      check(a.get(), archive_write_set_format_zip(a.get()));
      check(a.get(), archive_write_set_options(a.get(), "zip:encryption=traditional"));
      check(a.get(), archive_write_set_passphrase(a.get(), "secret"));
      break;
    case ArchiveFormat::kSevenZip: check(a.get(), archive_write_set_format_7zip(a.get())); break;
    case ArchiveFormat::kTarGzip:
      check(a.get(), archive_write_set_format_pax_restricted(a.get()));
      check(a.get(), archive_write_add_filter_gzip(a.get()));
      break;
    case ArchiveFormat::kTarLz4:
      check(a.get(), archive_write_set_format_pax_restricted(a.get()));
      check(a.get(), archive_write_add_filter_lz4(a.get()));
      break;
    case ArchiveFormat::kIso9660: check(a.get(), archive_write_set_format_iso9660(a.get())); break;
    case ArchiveFormat::kGzip:
      check(a.get(), archive_write_set_format_raw(a.get()));
      check(a.get(), archive_write_add_filter_gzip(a.get()));
      break;
  }
  std::string bytes;
  // As archivers write them: no padding after the archive's end.
  check(a.get(), archive_write_set_bytes_in_last_block(a.get(), 1));
  check(a.get(), archive_write_open(a.get(), &bytes, nullptr, append, nullptr));
  std::unique_ptr<struct archive_entry, void (*)(struct archive_entry*)> entry(archive_entry_new(),
                                                                               archive_entry_free);
  for (const ArchiveMember& member : members) {
    archive_entry_clear(entry.get());
    archive_entry_set_pathname(entry.get(), member.name.c_str());
    archive_entry_set_filetype(entry.get(), member.directory ? AE_IFDIR : AE_IFREG);
    archive_entry_set_perm(entry.get(), member.directory ? 0755 : 0644);
    archive_entry_set_size(entry.get(), static_cast<la_int64_t>(member.bytes.size()));
    check(a.get(), archive_write_header(a.get(), entry.get()));
    if (!member.bytes.empty() &&
        archive_write_data(a.get(), member.bytes.data(), member.bytes.size()) < 0) {
      check(a.get(), ARCHIVE_FATAL);
    }
  }
  check(a.get(), archive_write_close(a.get()));
  return bytes;
}

}  // namespace tavlorn::testing
