#include "archive/description_member.h"

#include "basic/text.h"

namespace tavlorn {
namespace {

// `name` without what stands for the top level before it.
std::string_view fromTop(std::string_view name) {
  for (;;) {
    if (name.starts_with('/') || name.starts_with('\\')) {
      name.remove_prefix(1);
    } else if (name.starts_with("./") || name.starts_with(".\\")) {
      name.remove_prefix(2);
    } else {
      return name;
    }
  }
}

constexpr std::string_view kSeparators = "/\\";

}  // namespace

MemberPlace placeOf(std::string_view name) {
  name = fromTop(name);
  const std::size_t first = name.find_first_of(kSeparators);
  const std::size_t last = name.find_last_of(kSeparators);
  const std::string_view file = last == std::string_view::npos ? name : name.substr(last + 1);
  MemberPlace place;
  place.atTop = first == std::string_view::npos;
  place.inFolder = first != std::string_view::npos && first == last && first > 0;
  if (equalIgnoringCase(file, "FILE_ID.DIZ")) place.kind = DescriptionMember::kFileIdDiz;
  if (equalIgnoringCase(file, "DESC.SDI")) place.kind = DescriptionMember::kDescSdi;
  return place;
}

const char* memberName(DescriptionMember member) {
  return member == DescriptionMember::kFileIdDiz ? "FILE_ID.DIZ" : "DESC.SDI";
}

void OneTopFolder::add(std::string_view name, bool isFolder) {
  name = fromTop(name);
  std::size_t separator = name.find_first_of(kSeparators);
  if (separator == std::string_view::npos && isFolder) separator = name.size();
  // A file at the top level lies in no folder.
  if (separator == std::string_view::npos || separator == 0) {
    one_ = false;
    return;
  }
  const std::string_view folder = name.substr(0, separator);
  if (!seen_) {
    folder_ = folder;
    seen_ = true;
  } else if (folder != folder_) {
    one_ = false;
  }
}

}  // namespace tavlorn
