// The catalogues the corpus tests run on: the project's own, in the shapes of
// real file areas (tests/corpus, made by make_corpus.py), and, when the build
// names a directory of them (the CMake setting TAVLORN_CORPUS), real ones.
#pragma once

#include <string>
#include <vector>

namespace tavlorn::testing {

struct CorpusCatalogue {
  std::string label;  // for messages: "tests/corpus/01-dos-layout.bbs", or the full path
  std::string path;   // absolute
};

// Every *.bbs of the project's corpus, then of TAVLORN_CORPUS when it is set,
// each directory in byte order of the names. A TAVLORN_CORPUS that cannot be
// read or holds no catalogue fails the calling test: a run that was asked for
// must not pass on nothing.
std::vector<CorpusCatalogue> corpusCatalogues();

}  // namespace tavlorn::testing
