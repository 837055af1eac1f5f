#include "survey/web_forms.h"

#include <array>

namespace tavlorn {

namespace {

constexpr std::string_view kHex = "0123456789ABCDEF";

bool isLetterOrDigit(unsigned char b) {
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9');
}

// The unreserved bytes of an address's path (RFC 3986), which stand for themselves.
bool isUnreserved(unsigned char b) {
  return isLetterOrDigit(b) || b == '-' || b == '.' || b == '_' || b == '~';
}

void appendPercentEncoded(std::string& out, std::string_view part) {
  for (const char c : part) {
    const auto b = static_cast<unsigned char>(c);
    if (isUnreserved(b)) {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kHex[b >> 4]);
      out.push_back(kHex[b & 15]);
    }
  }
}

}  // namespace

std::string readableSize(std::int64_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + " B";
  constexpr std::array<const char*, 5> kUnits = {"KB", "MB", "GB", "TB", "PB"};
  // The first unit in which the size is below 1024 once rounded; whole
  // numbers only, since a list prints one a file.
  std::size_t unit = 0;
  std::int64_t size = 1024;
  while (unit + 1 < kUnits.size() && (bytes + size / 2) / size >= 1024) {
    ++unit;
    size *= 1024;
  }
  const std::int64_t tenths = bytes / size * 10 + (bytes % size * 10 + size / 2) / size;
  std::string text;
  if (tenths < 100) {
    text = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
  } else {
    text = std::to_string((bytes + size / 2) / size);
  }
  return text + " " + kUnits[unit];
}

std::string_view areaDirectory(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  return path.substr(0, slash);
}

std::string areaAnchor(std::string_view path) {
  std::string anchor = "area-";
  for (const char c : areaDirectory(path)) {
    const auto b = static_cast<unsigned char>(c);
    if (isLetterOrDigit(b) || b == '-' || b == '.' || b == '/') {
      anchor.push_back(c);
    } else {
      anchor.push_back('_');
      anchor.push_back(kHex[b >> 4]);
      anchor.push_back(kHex[b & 15]);
    }
  }
  return anchor;
}

std::string downloadAddress(std::string_view link, std::string_view path, std::string_view file) {
  std::string address(link);
  if (!address.ends_with('/')) address.push_back('/');
  // Each part percent-encoded: a name may hold directories of its own.
  const auto appendParts = [&address](std::string_view parts) {
    for (std::size_t start = 0;;) {
      const std::size_t end = parts.find_first_of("/\\", start);
      appendPercentEncoded(address, parts.substr(start, end - start));
      if (end == std::string_view::npos) return;
      address.push_back('/');
      start = end + 1;
    }
  };
  const std::size_t slash = path.rfind('/');
  if (slash != std::string_view::npos) {
    appendParts(path.substr(0, slash));
    address.push_back('/');
  }
  appendParts(file);
  return address;
}

}  // namespace tavlorn
