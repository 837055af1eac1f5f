// The message of a run's commit: the run's summary in a form that
// `git log` shows well. A subject line with the counts, then the start
// time, command line, directory and status, then one line per area that the
// run did anything with but leave it unchanged (the unchanged ones are
// counted in one line, so that a night that changes nothing makes a commit
// of a few hundred bytes).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tavlorn {

// What a run's commit tells of the run, besides its areas.
struct RunHeading {
  std::string run;        // the start time and process number: the run's name
  std::string started;    // the start time, ISO 8601
  std::string command;    // the command line
  std::string directory;  // where it started
  std::string undoing;    // for an undo, the commit it undoes in words; else empty
};

class RunRecord {
 public:
  // One area's line: "games/FILES.BBS: changed". An area that stayed as it
  // was is only counted.
  void area(std::string_view path, std::string_view outcome);
  void unchanged() { ++unchanged_; }

  // The whole message for a run that ended with `status` (in words).
  std::string message(const RunHeading& heading, std::string_view status) const;

  // The line a commit of the run names itself by, for the next run to find.
  static std::string runLine(std::string_view run);

 private:
  std::string lines_;
  std::int64_t changed_ = 0;
  std::int64_t madeAnew_ = 0;
  std::int64_t deleted_ = 0;
  std::int64_t failed_ = 0;
  std::int64_t left_ = 0;  // left as it is for another reason: /E, a full table, an undo
  std::int64_t unchanged_ = 0;
};

// The message of the commit that keeps what a run found before it changed
// anything, where that is not what the history held: `lines` one a path.
std::string asFoundMessage(const RunHeading& heading, std::int64_t count, std::string_view lines);

}  // namespace tavlorn
