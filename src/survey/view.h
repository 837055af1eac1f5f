// The read-only views of the area: the list of every entry (--list) and the
// audit of what is amiss (--report). They create, change and delete no file
// of the area, so they work where the area may only be read.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "basic/failure.h"
#include "files/files.h"
#include "platform/byte_sink.h"
#include "platform/terminal.h"
#include "screen/glyphs.h"
#include "survey/areas.h"
#include "survey/view_form.h"

namespace tavlorn {

struct ViewContext {
  Files& files;
  // /ALL, the capacity of the entry table, and what to do on the way.
  AreaRules rules;
  ByteSink& output;  // where the list or the report goes
  ByteSink& errors;
  // When the output is a terminal, its character set: catalogue bytes of a
  // text form are shown there as the screen shows them, never raw. Nothing:
  // the bytes as they are.
  std::optional<CharacterSet> terminal;
  // The code page of the catalogues' bytes, for every form but the raw text.
  Glyphs glyphs;
};

struct ViewEnd {
  AreasSeen seen;
  bool findings = false;  // the report found something
};

// Every entry of every catalogue, with its file's size and date: text (the
// catalogue's bytes, CR LF), JSON or HTML (UTF-8). With `newDays`, only the
// entries whose file changed within that many days before `now`
// (nanoseconds since the epoch), and only the catalogues that have one.
ViewEnd showList(const ViewContext& context, ViewForm form, std::optional<int> newDays,
                 std::int64_t now);

// One finding per line (text) or object (JSON): entries whose file is
// missing, files no catalogue lists, names listed in more than one
// catalogue, empty and placeholder descriptions, and entry lines the next
// run drops as duplicates.
ViewEnd showReport(const ViewContext& context, ViewForm form);

}  // namespace tavlorn
