#include "catalogue/never_uploads.h"

#include "files/name_pattern.h"

namespace tavlorn {
namespace {

// One table, in the order the manual lists it.
constexpr std::string_view kNeverUploads[] = {
    // The catalogue's own files, and descriptions lying loose.
    "FILES.BBS",
    "FILES.SRT",
    "FILES.BAK",
    "FILESBBS.DAT",
    "FILE_ID.DIZ",
    "DESC.SDI",
    // File managers' descriptions, file echoes' control files, backups.
    "DESCRIPT.ION",
    "*.TIC",
    "*~",
    // Lists of the area that CD-ROM makers and other BBS programs write.
    "00INDEX.TXT",
    "00-INDEX.TXT",
    "00_INDEX.TXT",
    "WILDCAT.TXT",
    "INDEX.HTM",
    "INDEX.HTML",
    "ALLFILES.TXT",
    "NEWFILES.TXT",
    // Hidden files: .listing, .htaccess, .DS_Store.
    ".*",
};

}  // namespace

bool isNeverAnUpload(std::string_view name) {
  for (std::string_view pattern : kNeverUploads) {
    if (matchesPattern(pattern, name)) return true;
  }
  return false;
}

}  // namespace tavlorn
