// The files a run writes besides the catalogues (--output, --summary): never
// one that holds the area's data.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "files/files.h"

namespace tavlorn {

// Why the file `name` (from the current directory of `files`) may not take
// what a run writes besides its catalogues, in words for the refusal ("would
// replace a catalogue"); empty when it may. A name that would replace data
// is refused: a catalogue in any letter case, a backup (FILES.BAK), a new
// catalogue being written (FILES.SRT), the walk's list (filesbbs.dat), the
// descriptions of uploads (DESCRIPT.ION, a .TIC file), a file that the
// catalogue of its directory lists, and an upload there (a file --add-new
// would find unlisted; `excluded` are the patterns of --exclude). So is a new
// name there that the catalogue lists or that --add-new would take for an
// upload: the next run would list the output, and the one after refuse it.
// A symbolic link is judged by the file it resolves to, which is the one
// replaced; an existing device or FIFO, written in place, never refused.
// Reads the directory's catalogue; writes nothing.
std::string whyNotAnOutput(Files& files, std::string_view name,
                           const std::vector<std::string>& excluded);

}  // namespace tavlorn
