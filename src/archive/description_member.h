// Which members of an archive hold its description: FILE_ID.DIZ, else
// DESC.SDI, at the archive's top level, or, where every member lies in one
// top folder (a tarball's PKG/FILE_ID.DIZ), at the top of that folder.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "archive/bounded_text.h"
#include "archive/description.h"

namespace tavlorn {

enum class DescriptionMember { kNone, kDescSdi, kFileIdDiz };

// Where a member named `name` stands, for a reader to choose. A name is a
// path: / and \ separate its folders, and a leading / or ./ stands for the
// top level.
struct MemberPlace {
  DescriptionMember kind = DescriptionMember::kNone;  // of its last part, ASCII case ignored
  bool atTop = false;                                 // it lies at the top level itself
  bool inFolder = false;                              // it lies at the top of a top folder
};
MemberPlace placeOf(std::string_view name);

// "FILE_ID.DIZ" or "DESC.SDI".
const char* memberName(DescriptionMember member);

// Whether every member told of lies in one and the same top folder, the
// folder's own entry counted in it.
class OneTopFolder {
 public:
  // A member named `name`; `isFolder` for a folder's own entry, which may be
  // named without a separator at its end ("PKG" as well as "PKG/").
  void add(std::string_view name, bool isFolder);
  bool holds() const { return seen_ && one_; }

 private:
  std::string folder_;
  bool seen_ = false;
  bool one_ = true;
};

// A description member as read: its lines, and those with text past the
// bytes read of it.
struct MemberLines {
  std::vector<std::string> lines;
  std::size_t pastBound = 0;
  // A member whose text lies past the bytes read is found all the same.
  bool any() const { return !lines.empty() || pastBound > 0; }
  static MemberLines of(const BoundedText& text) {
    return {descriptionLines(text.kept()), text.linesLeftOut()};
  }
  Description description() { return Description::found(std::move(lines), pastBound); }
};

}  // namespace tavlorn
