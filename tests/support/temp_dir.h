// A temporary directory for one test, removed afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavlorn::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // `name` ("games/old/FILES.BBS") below the directory, with the system's separators.
  std::string at(const std::string& name) const;

  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
  void makeDirectory(const std::string& name) const;
  // Names in the directory (not below it), sorted.
  std::vector<std::string> list(const std::string& name = "") const;

 private:
  std::string path_;
};

// Reads and writes whole files by absolute path.
std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
// Gives the file at `path` the time of change `seconds` after the epoch.
void setModified(const std::string& path, std::int64_t seconds);

}  // namespace tavlorn::testing
