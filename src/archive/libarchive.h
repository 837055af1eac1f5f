// libarchive, loaded at its first use: linking it would load it and the dozen
// libraries it needs at every start, which triples the start-up time of a run
// that reads no archive.
#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <string>

#include "archive/description.h"

namespace tavlorn {

// The library's functions that reading an archive's description needs; each
// pointer has the type of the declaration in <archive.h> or <archive_entry.h>.
// A support_filter_* pointer is null where the library lacks that
// decompressor: it would then run an outside program ("bzip2 -d") found
// through the search path, which on Windows begins in the current directory,
// a file area where anyone may upload a bzip2.exe.
struct Libarchive {
  decltype(&::archive_read_new) read_new;
  decltype(&::archive_read_free) read_free;
  decltype(&::archive_read_support_format_zip_seekable) support_format_zip_seekable;
  decltype(&::archive_read_support_format_7zip) support_format_7zip;
  decltype(&::archive_read_support_format_rar) support_format_rar;
  decltype(&::archive_read_support_format_rar5) support_format_rar5;
  decltype(&::archive_read_support_format_lha) support_format_lha;
  decltype(&::archive_read_support_format_cab) support_format_cab;
  decltype(&::archive_read_support_format_iso9660) support_format_iso9660;
  decltype(&::archive_read_support_format_tar) support_format_tar;
  decltype(&::archive_read_support_filter_gzip) support_filter_gzip;
  decltype(&::archive_read_support_filter_bzip2) support_filter_bzip2;
  decltype(&::archive_read_support_filter_xz) support_filter_xz;
  decltype(&::archive_read_support_filter_lzma) support_filter_lzma;
  decltype(&::archive_read_support_filter_lzip) support_filter_lzip;
  decltype(&::archive_read_support_filter_zstd) support_filter_zstd;
  decltype(&::archive_read_support_filter_lz4) support_filter_lz4;
  decltype(&::archive_read_support_filter_compress) support_filter_compress;
  decltype(&::archive_read_set_read_callback) set_read_callback;
  decltype(&::archive_read_set_seek_callback) set_seek_callback;
  decltype(&::archive_read_set_skip_callback) set_skip_callback;
  decltype(&::archive_read_set_callback_data) set_callback_data;
  decltype(&::archive_read_set_format_option) set_format_option;
  decltype(&::archive_read_open1) open1;
  decltype(&::archive_read_open_memory) open_memory;
  decltype(&::archive_read_next_header) next_header;
  decltype(&::archive_read_data) read_data;
  decltype(&::archive_read_data_skip) read_data_skip;
  decltype(&::archive_read_has_encrypted_entries) has_encrypted_entries;
  decltype(&::archive_error_string) error_string;
  decltype(&::archive_errno) error_number;
  decltype(&::archive_format) format;
  decltype(&::archive_filter_code) filter_code;
  decltype(&::archive_filter_bytes) filter_bytes;
  decltype(&::archive_entry_pathname) entry_pathname;
  decltype(&::archive_entry_pathname_utf8) entry_pathname_utf8;
  decltype(&::archive_entry_filetype) entry_filetype;
  decltype(&::archive_entry_size) entry_size;
  decltype(&::archive_entry_size_is_set) entry_size_is_set;
  decltype(&::archive_entry_is_encrypted) entry_is_encrypted;
};

// The type of every support_filter_* pointer, and the list of them.
using FilterSupport = decltype(Libarchive::support_filter_gzip) Libarchive::*;
extern const FilterSupport kFilterSupports[8];

// The outcome of loading: without `ok` the library or one of its functions
// could not be had, and `failure` says why in one line.
struct LoadedLibarchive {
  bool ok = false;
  Libarchive functions{};
  std::string failure;
};

// Loads the shared library `soname`, looks up every function and leaves out
// the filters it would run as programs. The library stays loaded for the
// rest of the process.
LoadedLibarchive loadLibarchive(const char* soname);

// libarchive(), the library loaded once for the process, is declared in
// archive/description.h, where it is the readers' loader by default.

}  // namespace tavlorn
