// What the terminal's interface says the same way on every system.
#include "platform/terminal.h"

#include <string>
#include <string_view>

namespace tavlorn {

CharacterSet characterSetNamed(std::string_view codeset) {
  std::string name;
  for (char c : codeset) {
    if (c == '-' || c == '_') continue;
    // Only ASCII a to z is raised, without asking the locale, so "utf-8", "UTF_8" and "utf8" all
    // become "UTF8".
    name.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  }
  if (name == "UTF8") return CharacterSet::kUtf8;
  std::string_view number(name);
  if (number.starts_with("IBM")) {
    number.remove_prefix(3);
  } else if (number.starts_with("CP")) {
    number.remove_prefix(2);
  } else {
    return CharacterSet::kOther;
  }
  for (std::string_view dos : {"437", "720", "737", "775", "850", "852", "855", "857", "858", "860",
                               "861", "862", "863", "864", "865", "866", "869", "1125"}) {
    // The whole remainder must match: "cp-866" is cut to "866" and found, while "CP1251" leaves
    // "1251" and ends as kOther.
    if (number == dos) return CharacterSet::kDosCodePage;
  }
  return CharacterSet::kOther;
}

}  // namespace tavlorn
