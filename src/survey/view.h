// The read-only views of the area: the list of every entry (--list) and the
// audit of what is amiss (--report). They create, change and delete no file
// of the area, so they work where the area may only be read.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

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
  // the text list keeps the bytes as they are.
  std::optional<CharacterSet> terminal;
  // The code page of the catalogues' bytes, for every form but the raw text;
  // the areas of AreaRules::codePages have their own.
  Glyphs glyphs;
  // The character set a log is written in (UTF-8, or the locale's DOS code
  // page). The text report, a diagnostic for the sysop rather than a list to
  // publish, shows catalogue bytes so in a file or a pipe, as a log does.
  CharacterSet logged = CharacterSet::kUtf8;
};

struct ViewEnd {
  AreasSeen seen;
  bool findings = false;  // the report found something
};

// What a list shows, and how.
struct ListRules {
  ViewForm form = ViewForm::kText;
  // --new: only the files new within that many days, and only the
  // catalogues that have one. A file is new from the time it came into its
  // area (ListedFile::arrived), never from a time after `now`.
  std::optional<int> newDays;
  std::int64_t now = 0;  // nanoseconds since the epoch
  std::string title;     // --title; empty: the form's own
  std::string link;      // --link: where the start directory is published
};

// Every entry of every catalogue (but those --exclude names), with its
// file's size and date: text (the catalogue's bytes, CR LF), JSON, HTML or
// an Atom feed of the new files (UTF-8).
ViewEnd showList(const ViewContext& context, const ListRules& rules);

// One finding per line (text) or object (JSON): entries whose file is
// missing, files no catalogue lists, names listed in more than one
// catalogue, empty and placeholder descriptions, and entry lines the next
// run drops as duplicates.
ViewEnd showReport(const ViewContext& context, ViewForm form);

}  // namespace tavlorn
