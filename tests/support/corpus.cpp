#include "support/corpus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tavlorn::testing {

namespace {

// The *.bbs files of `directory` in byte order. One that cannot be read, or
// holds none, fails the calling test.
std::vector<std::string> cataloguesIn(const std::string& directory, const std::string& what) {
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() > 4 && name.ends_with(".bbs")) names.push_back(name);
  }
  EXPECT_FALSE(error) << what << " " << directory << " cannot be read: " << error.message();
  EXPECT_FALSE(names.empty()) << what << " " << directory << " holds no catalogue (*.bbs)";
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::vector<CorpusCatalogue> corpusCatalogues() {
  std::vector<CorpusCatalogue> catalogues;
  const std::string own = TAVLORN_SOURCE_DIR "/tests/corpus/";
  for (const std::string& name : cataloguesIn(own, "the corpus")) {
    catalogues.push_back({std::string("tests/corpus/").append(name), own + name});
  }
  const char* const extra = TAVLORN_CORPUS;
  if (*extra == '\0') return catalogues;
  for (const std::string& name : cataloguesIn(extra, "TAVLORN_CORPUS")) {
    std::string path(extra);
    path.append("/").append(name);
    catalogues.push_back({path, path});
  }
  return catalogues;
}

}  // namespace tavlorn::testing
