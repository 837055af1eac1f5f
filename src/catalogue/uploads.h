// New uploads: the files of a catalogue's directory that it does not list yet,
// with the description their archives carry (FILE_ID.DIZ, DESC.SDI).
#pragma once

#include <string>
#include <vector>

#include "archive/description.h"
#include "catalogue/records.h"
#include "files/files.h"
#include "platform/byte_sink.h"

namespace tavlorn {

// What never becomes an entry of its own: the job's own files and the /C file.
struct NotUploads {
  std::string catalogue;       // the catalogue's name in the directory
  std::string extraLinesPath;  // the /C file, absolute; empty without /C
};

// Every regular file (or link to one) of the current directory of `files`
// that is not empty and
// that no name of `listed` resolves to (ASCII letter case ignored; a name
// spelt as on disk wins, else the first spelling in byte order), in byte
// order. Never taken: the catalogue, files.srt, files.bak and filesbbs.dat in
// any case, the /C file, FILE_ID.DIZ and DESC.SDI lying loose, names that
// begin with a dot, and names that cannot be entry names or that the system
// cannot give in bytes (each of those is named on `errors`). An archive that
// cannot be read gives no description and one line on `errors`. Description
// lines are cut at 4096 bytes.
std::vector<Upload> findUploads(Files& files, const ArchiveReader& archives,
                                const std::vector<Entry>& listed, const NotUploads& notUploads,
                                ByteSink& errors);

}  // namespace tavlorn
