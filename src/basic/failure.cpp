#include "basic/failure.h"

#include <cstdio>
#include <string_view>
#include <utility>

namespace tavlorn {

namespace {

struct Entry {
  int code;
  const char* text;
};

constexpr Entry kMessages[] = {
    {5, "Illegal function call"},
    {6, "Overflow"},
    {7, "Out of memory"},
    {11, "Division by zero"},
    {13, "Type mismatch"},
    {14, "Out of string space"},
    {52, "Bad file name or number"},
    {53, "File not found"},
    {54, "Bad file mode"},
    {55, "File already open"},
    {57, "Device I/O error"},
    {58, "File already exists"},
    {61, "Disk full"},
    {62, "Input past end of file"},
    {63, "Bad record number"},
    {64, "Bad file name"},
    {67, "Too many files"},
    {70, "Permission denied"},
    {71, "Disk not ready"},
    {72, "Disk-media error"},
    {74, "Rename across disks"},
    {75, "Path/File access error"},
    {76, "Path not found"},
};

// FNV-1a over the source file's base name: stable across builds and checkouts.
std::uint16_t hashFileName(const char* path) {
  std::string_view name(path);
  if (auto slash = name.find_last_of('/'); slash != std::string_view::npos) {
    name.remove_prefix(slash + 1);
  }
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : name) {
    hash = (hash ^ c) * 16777619u;
  }
  return static_cast<std::uint16_t>(hash ^ (hash >> 16));
}

// The text shown for an error code; "Unprintable error" for codes not in the table.
const char* messageText(int code) {
  for (const Entry& entry : kMessages) {
    if (entry.code == code) return entry.text;
  }
  return "Unprintable error";
}

}  // namespace

Failure::Failure(ErrorCode code, SourceLocation raisedAt)
    : Failure(code, FailureContext{}, raisedAt) {}

Failure::Failure(ErrorCode code, FailureContext context, SourceLocation raisedAt)
    : code_(code),
      segment_(hashFileName(raisedAt.file_name())),
      offset_(static_cast<std::uint16_t>(raisedAt.line())),
      context_(std::move(context)) {}

const char* Failure::what() const noexcept {
  return messageText(static_cast<int>(code_));
}

std::string Failure::place() const {
  char text[10];
  std::snprintf(text, sizeof text, "%04X:%04X", segment_, offset_);
  return text;
}

void Failure::addContext(std::string subject, std::string action) {
  if (!context_.subject.empty()) return;
  context_.subject = std::move(subject);
  context_.action = std::move(action);
}

void Failure::concerns(std::string subject, std::string action) {
  context_.subject = std::move(subject);
  if (!action.empty()) context_.action = std::move(action);
}

void Failure::leftUndone(std::string words) {
  context_.undone = std::move(words);
}

void Failure::placeInArea(std::string area, std::string subject) {
  if (!context_.area.empty()) return;
  context_.area = std::move(area);
  context_.subject = std::move(subject);
}

}  // namespace tavlorn
