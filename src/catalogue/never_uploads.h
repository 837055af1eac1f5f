// The files of a file area that are never uploads, whatever --add-new finds
// beside them: the catalogue's own, and the lists and control files that
// other programs keep there.
#pragma once

#include <string_view>

namespace tavlorn {

// Whether the file `name` is one of them, ASCII case ignored: FILES.BBS,
// FILES.SRT, FILES.BAK, FILESBBS.DAT, FILE_ID.DIZ and DESC.SDI lying loose,
// DESCRIPT.ION, a .TIC file, a name ending in ~ (an editor's backup such as
// FILES.BBS~, and the copy FILES.BA~ that becomes FILES.BAK), 00INDEX.TXT,
// 00-INDEX.TXT, INDEX.HTM, INDEX.HTML, ALLFILES.TXT, NEWFILES.TXT, and a name
// beginning with a dot. A catalogue of another name, and the /C file, are the
// caller's to leave out.
bool isNeverAnUpload(std::string_view name);

}  // namespace tavlorn
