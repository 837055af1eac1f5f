// Archives written by libarchive for the tests, in memory.
#pragma once

#include <string>
#include <vector>

namespace tavlorn::testing {

enum class ArchiveFormat {
  kZip,           // deflated members
  kZipStored,     // members stored as they are, so that a test can damage their bytes
  kZipEncrypted,  // traditional PKWARE encryption, passphrase "secret"
  kSevenZip,
  kTarGzip,
  kGzip,  // the first member's bytes alone, gzipped, as in README.TXT.gz
  kTarLz4,
  kIso9660,
};

struct ArchiveMember {
  std::string name;
  std::string bytes;
  bool directory = false;
};

std::string makeArchive(ArchiveFormat format, const std::vector<ArchiveMember>& members);

}  // namespace tavlorn::testing
