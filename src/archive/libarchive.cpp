#include "archive/libarchive.h"

#include "platform/process.h"
#include "platform/shared_library.h"

namespace tavlorn {

const FilterSupport kFilterSupports[8] = {
    &Libarchive::support_filter_gzip, &Libarchive::support_filter_bzip2,
    &Libarchive::support_filter_xz,   &Libarchive::support_filter_lzma,
    &Libarchive::support_filter_lzip, &Libarchive::support_filter_zstd,
    &Libarchive::support_filter_lz4,  &Libarchive::support_filter_compress,
};

namespace {

// Leaves `failure` naming the first function that is missing.
template <typename Function>
void lookUp(void* library, const char* name, Function& function, std::string& failure) {
  function = reinterpret_cast<Function>(sharedLibrarySymbol(library, name));
  if (function == nullptr && failure.empty()) failure = std::string("libarchive lacks ") + name;
}

// Every function tavlorn calls; `failure` names the first one missing.
void lookUpFunctions(void* library, Libarchive& f, std::string& failure) {
  lookUp(library, "archive_read_new", f.read_new, failure);
  lookUp(library, "archive_read_free", f.read_free, failure);
  lookUp(library, "archive_read_support_format_zip_seekable", f.support_format_zip_seekable,
         failure);
  lookUp(library, "archive_read_support_format_7zip", f.support_format_7zip, failure);
  lookUp(library, "archive_read_support_format_rar", f.support_format_rar, failure);
  lookUp(library, "archive_read_support_format_rar5", f.support_format_rar5, failure);
  lookUp(library, "archive_read_support_format_lha", f.support_format_lha, failure);
  lookUp(library, "archive_read_support_format_cab", f.support_format_cab, failure);
  lookUp(library, "archive_read_support_format_iso9660", f.support_format_iso9660, failure);
  lookUp(library, "archive_read_support_format_tar", f.support_format_tar, failure);
  lookUp(library, "archive_read_support_filter_gzip", f.support_filter_gzip, failure);
  lookUp(library, "archive_read_support_filter_bzip2", f.support_filter_bzip2, failure);
  lookUp(library, "archive_read_support_filter_xz", f.support_filter_xz, failure);
  lookUp(library, "archive_read_support_filter_lzma", f.support_filter_lzma, failure);
  lookUp(library, "archive_read_support_filter_lzip", f.support_filter_lzip, failure);
  lookUp(library, "archive_read_support_filter_zstd", f.support_filter_zstd, failure);
  lookUp(library, "archive_read_support_filter_lz4", f.support_filter_lz4, failure);
  lookUp(library, "archive_read_support_filter_compress", f.support_filter_compress, failure);
  lookUp(library, "archive_read_set_read_callback", f.set_read_callback, failure);
  lookUp(library, "archive_read_set_seek_callback", f.set_seek_callback, failure);
  lookUp(library, "archive_read_set_skip_callback", f.set_skip_callback, failure);
  lookUp(library, "archive_read_set_callback_data", f.set_callback_data, failure);
  lookUp(library, "archive_read_set_format_option", f.set_format_option, failure);
  lookUp(library, "archive_read_open1", f.open1, failure);
  lookUp(library, "archive_read_open_memory", f.open_memory, failure);
  lookUp(library, "archive_read_next_header", f.next_header, failure);
  lookUp(library, "archive_read_data", f.read_data, failure);
  lookUp(library, "archive_read_data_skip", f.read_data_skip, failure);
  lookUp(library, "archive_read_has_encrypted_entries", f.has_encrypted_entries, failure);
  lookUp(library, "archive_error_string", f.error_string, failure);
  lookUp(library, "archive_errno", f.error_number, failure);
  lookUp(library, "archive_format", f.format, failure);
  lookUp(library, "archive_filter_code", f.filter_code, failure);
  lookUp(library, "archive_filter_bytes", f.filter_bytes, failure);
  lookUp(library, "archive_entry_pathname", f.entry_pathname, failure);
  lookUp(library, "archive_entry_pathname_utf8", f.entry_pathname_utf8, failure);
  lookUp(library, "archive_entry_filetype", f.entry_filetype, failure);
  lookUp(library, "archive_entry_size", f.entry_size, failure);
  lookUp(library, "archive_entry_size_is_set", f.entry_size_is_set, failure);
  lookUp(library, "archive_entry_is_encrypted", f.entry_is_encrypted, failure);
}

// Registering a filter tells which kind it is: ARCHIVE_WARN ("Using
// external bzip2 program") for one the library would run as a program, which
// is then left out. False when the library cannot start a reader at all.
bool keepBuiltInFilters(Libarchive& f) {
  struct archive* probe = f.read_new();
  if (probe == nullptr) return false;
  for (const FilterSupport filter : kFilterSupports) {
    if ((f.*filter)(probe) != ARCHIVE_OK) f.*filter = nullptr;
  }
  f.read_free(probe);
  return true;
}

}  // namespace

LoadedLibarchive loadLibarchive(const char* soname) {
  LoadedLibarchive loaded;
  std::string why;
  void* library = loadSharedLibrary(soname, why);
  if (library == nullptr) {
    loaded.failure = std::string("libarchive is not installed (") + kLibarchiveSource + "): " + why;
    return loaded;
  }
  lookUpFunctions(library, loaded.functions, loaded.failure);
  if (!loaded.failure.empty()) return loaded;
  if (!keepBuiltInFilters(loaded.functions)) {
    loaded.failure = "libarchive has no memory to start with";
    return loaded;
  }
  // The library stays: the function pointers are used until the process ends.
  loaded.ok = true;
  return loaded;
}

const LoadedLibarchive& libarchive() {
  static const LoadedLibarchive loaded = [] {
    settleTimeZone();
    return loadLibarchive(kLibarchiveName);
  }();
  return loaded;
}

}  // namespace tavlorn
