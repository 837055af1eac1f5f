// What a program (an MZ file) carries behind it that libarchive does not
// find: a self-extracting ARJ archive, or a self-extracting ZIP archive cut
// short before its end record (an upload still arriving).
#pragma once

#include "archive/byte_source.h"
#include "archive/description.h"

namespace tavlorn {

// How far into a program its archive is looked for: the stubs of the DOS
// and Windows self-extractors are some tens of kilobytes, rarely a few hundred.
inline constexpr std::size_t kProgramSearch = 512 * 1024;

// The description of the archive behind the program in `source`, which
// libarchive found no archive in: the ARJ archive whose main header stands
// within its first kProgramSearch bytes (read as readArjDescription reads
// one), else a passing fault where a ZIP archive begins there, its members
// one after the other, but the file ends before its central directory does
// (libarchive found no end record), else none: a program alone. Never whole.
Description readBehindProgram(ByteSource& source);

}  // namespace tavlorn
