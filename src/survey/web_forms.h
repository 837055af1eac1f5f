// The small forms of the published lists: a size as a reader reads it, an
// area's anchor, a download address.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tavlorn {

// "512 B", "1.5 KB", "48 KB", "3.2 MB": in units of 1024 bytes, as DOS and
// BBS lists count them; one decimal below ten of a unit, none above.
std::string readableSize(std::int64_t bytes);

// The directory of an area's catalogue ("games/dos" of "games/dos/FILES.BBS"),
// "." for the start directory's own.
std::string_view areaDirectory(std::string_view path);

// The anchor of an area on the page, made of its directory alone so that it
// stays when other areas come and go: "area-games/dos"; every byte other than
// ASCII letters, digits, "-", "." and "/" as "_" and two hex digits.
std::string areaAnchor(std::string_view path);

// `link`, then the area's directory and `file` (a name as the file system
// spells it, which may hold directories), each path part percent-encoded,
// "/" between the parts.
std::string downloadAddress(std::string_view link, std::string_view path, std::string_view file);

}  // namespace tavlorn
