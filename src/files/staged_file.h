// A file replaced as a whole in one safe step, without a backup (a list, a
// run's summary): the new bytes are written under a temporary name beside
// it, synced, closed and renamed over it, and the directory is synced. At
// every moment the name holds the old file or the new one, whole. A target
// that is no regular file (a device such as /dev/null, a FIFO) is written in
// place instead, as a shell's ">" writes it: it is never replaced. Every
// failure names the target, not the temporary file or the directory.
#pragma once

#include <string>
#include <string_view>

#include "basic/source_location.h"
#include "files/output_file.h"
#include "platform/system_calls.h"

namespace tavlorn {

class StagedFile {
 public:
  // Creates the file `staged`, beside `target` in `directory`, or, `inPlace`
  // (`staged` is then the target), opens the target itself; the caller's
  // source location names the place of a failure to create it.
  StagedFile(SystemCalls& os, std::string directory, std::string target, std::string staged,
             bool inPlace = false, SourceLocation caller = SourceLocation::current());
  StagedFile(StagedFile&& other) noexcept;
  StagedFile& operator=(StagedFile&&) = delete;
  // Not committed: the staged file is closed and removed, the target left as
  // it was (a target written in place is closed).
  ~StagedFile();

  // The new file gets the permission bits, owner and group of the target.
  void takeAccessOfTarget();
  void write(std::string_view bytes);
  // Puts the new file in place of the target (or closes the target written
  // in place).
  void commit();
  const std::string& target() const { return target_; }

 private:
  SystemCalls& os_;
  std::string directory_;
  std::string target_;
  OutputFile file_;
  bool inPlace_;
  bool pending_ = true;  // the staged file is there and not renamed yet
};

// The temporary name beside `name` that the new file is written under: a
// dot name, which no listing of uploads takes.
std::string stagedNameFor(std::string_view name);

}  // namespace tavlorn
