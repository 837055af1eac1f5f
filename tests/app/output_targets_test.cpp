// The files a run writes besides its catalogues (--output, --summary): never
// one that holds the area's data, a device or a FIFO written where it is, a
// failure to write one a failure of the run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "support/exit_statuses.h"
#include "support/run.h"
#include "support/special_files.h"
#include "support/temp_dir.h"

namespace tavlorn {
namespace {

using testing::RunResult;
using testing::TempDir;

constexpr int kExitBadOption = static_cast<int>(ExitStatus::kUnknownOption);
const std::string kGames = "GAME.ZIP     A game\r\nBOOK.ZIP     A book\r\n";

// The real system, but nothing under /dev is ever renamed onto, removed or
// made anew: a run that took a device for a regular file would otherwise
// replace the machine's /dev/null. Attempts are counted instead.
class DevicesKept : public SystemCalls {
 public:
  int rename(const std::string& from, const std::string& to, bool noReplace) override {
    if (to.starts_with("/dev/")) return refuse();
    return SystemCalls::rename(from, to, noReplace);
  }
  int remove(const std::string& path) override {
    if (path.starts_with("/dev/")) return refuse();
    return SystemCalls::remove(path);
  }
  int createForWriting(const std::string& path) override {
    if (path.starts_with("/dev/.")) return refuse();
    return SystemCalls::createForWriting(path);
  }
  int refused = 0;

 private:
  int refuse() {
    ++refused;
    errno = EPERM;
    return -1;
  }
};

bool isCharacterDevice(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode);
}

TEST(OutputTargets, NeverReplaceDataAndWriteDevicesAndFifosInPlace) {
  struct Target {
    const char* label;
    std::string name;  // from the top of the tree; "<lists>/" is a directory of no area
    int status;
    const char* refusal;  // the words of the line of status 64
  };
  const Target targets[] = {
      {"the catalogue", "games/FILES.BBS", kExitBadOption, "would replace a catalogue"},
      {"the catalogue in other letters", "games/files.bbs", kExitBadOption,
       "would replace a catalogue"},
      {"its backup", "games/FILES.BAK", kExitBadOption, "would replace a catalogue's backup"},
      {"a listed file", "games/game.zip", kExitBadOption,
       "would replace a file that games/FILES.BBS lists"},
      {"an upload", "games/NEW.ZIP", kExitBadOption,
       "would replace an upload that games/FILES.BBS does not list yet"},
      {"the walk's list", "filesbbs.dat", kExitBadOption, "would replace the list of a walk"},
      {"/dev/null", "/dev/null", kExitNormal, nullptr},
      {"/dev/full", "/dev/full", kExitFailure, nullptr},
      {"a FIFO", "<lists>/pipe", kExitNormal, nullptr},
      {"an existing regular file", "<lists>/OLD.TXT", kExitNormal, nullptr},
      {"a new name", "<lists>/NEW.TXT", kExitNormal, nullptr},
      {"a new name in an area", "games/ALLFILES.TXT", kExitNormal, nullptr},
  };
  for (const char* option : {"--output=", "--summary="}) {
    for (const Target& t : targets) {
      SCOPED_TRACE(std::string(option) + " " + t.label);
      TempDir tree;
      tree.makeDirectory("games");
      tree.write("games/FILES.BBS", kGames);
      tree.write("games/FILES.BAK", "the old one\r\n");
      tree.write("games/GAME.ZIP", "game");
      tree.write("games/BOOK.ZIP", "book");
      tree.write("games/NEW.ZIP", "an upload");
      TempDir lists;
      lists.write("OLD.TXT", "yesterday's\r\n");
      std::string name = t.name;
      if (name.starts_with("<lists>/")) name = lists.at(name.substr(8));
      if (name.starts_with("/dev/") && !isCharacterDevice(name)) {
        GTEST_SKIP() << name << " is not a device here";
      }
      std::string fromFifo;
      std::thread reader;
      if (t.name == "<lists>/pipe") {
        ASSERT_TRUE(testing::makeFifo(name));
        reader = std::thread([&fromFifo, name] {
          const int handle = ::open(name.c_str(), O_RDONLY);
          char buffer[4096];
          for (long got = 0; (got = ::read(handle, buffer, sizeof buffer)) > 0;) {
            fromFifo.append(buffer, static_cast<std::size_t>(got));
          }
          ::close(handle);
        });
      }
      const std::vector<std::string> arguments =
          std::string(option) == "--output=" ? std::vector<std::string>{"--list=text", "/ALL"}
                                             : std::vector<std::string>{"/ALL"};
      std::vector<std::string> withTarget = arguments;
      withTarget.push_back(option + name);
      DevicesKept calls;
      const RunResult run = testing::runProgramIn(tree.path(), withTarget, calls);
      if (reader.joinable()) reader.join();
      EXPECT_EQ(run.status, t.status) << run.errors;
      EXPECT_EQ(calls.refused, 0) << "a device was taken for a regular file";

      // A refusal comes before anything is read or written: the catalogue,
      // its backup and the files are as they were. A run with its summary
      // rewrites the catalogue (its summary's fate is its own).
      const bool rewrites = t.status != kExitBadOption && std::string(option) == "--summary=";
      EXPECT_EQ(tree.read("games/FILES.BBS") == kGames, !rewrites);
      EXPECT_EQ(tree.read("games/FILES.BAK") == "the old one\r\n", !rewrites);
      EXPECT_EQ(tree.read("games/GAME.ZIP"), "game");
      EXPECT_EQ(tree.read("games/NEW.ZIP"), "an upload");
      if (t.refusal) {
        EXPECT_EQ(run.errors, "tavlorn: " + std::string(option) + name + ": " + t.refusal +
                                  " (see tavlorn --help)\n");
        continue;
      }
      if (name.starts_with("/dev/")) {
        EXPECT_TRUE(isCharacterDevice(name)) << name << " is no device any more";
        if (t.status == kExitFailure) {
          EXPECT_NE(run.errors.find("tavlorn: " + name + ": cannot write: "), std::string::npos)
              << run.errors;
        }
        continue;
      }
      const bool fifo = t.name == "<lists>/pipe";
      const std::string shown =
          fifo ? fromFifo : testing::readFile(name.starts_with("/") ? name : tree.at(name));
      const std::string expected =
          std::string(option) == "--output=" ? "\r\ngames/FILES.BBS: " : "\"status\":0,";
      EXPECT_NE(shown.find(expected), std::string::npos) << shown;
      if (fifo) {
        struct stat info;
        ASSERT_EQ(::lstat(name.c_str(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the FIFO was replaced";
      }
      // Nothing stays beside it: no temporary file, no second file.
      if (!t.name.starts_with("<lists>/")) continue;
      std::vector<std::string> beside = {"OLD.TXT"};
      if (fifo) beside.push_back("pipe");
      if (t.name == "<lists>/NEW.TXT") beside.push_back("NEW.TXT");
      std::sort(beside.begin(), beside.end());
      EXPECT_EQ(lists.list(), beside);
    }
  }
}

// The files beside a catalogue that describe its uploads (a DESCRIPT.ION in
// any letter case, a file echo's .TIC, also those of --tic-dir) are the
// area's data too: --add-new and --refill read them, and nothing else holds
// what they say. A name that differs from one of them only in letter case
// names that file, and none is made where there was none.
TEST(OutputTargets, NeverReplaceTheFilesThatDescribeTheUploads) {
  const std::string described = "NEW.ZIP An upload, described\r\n";
  const std::string tic = "Area GAMES\r\nFile NEW.ZIP\r\nDesc An upload\r\n";
  for (const char* option : {"--output=", "--summary="}) {
    for (const char* name : {"games/DESCRIPT.ION", "games/descript.ion", "games/AB12CD34.TIC",
                             "games/ab12cd34.tic", "inbound/5678ABCD.TIC", "lists/descript.ion"}) {
      SCOPED_TRACE(std::string(option) + name);
      TempDir tree;
      tree.makeDirectory("games");
      tree.makeDirectory("inbound");
      tree.makeDirectory("lists");
      tree.write("games/FILES.BBS", kGames);
      tree.write("games/GAME.ZIP", "game");
      tree.write("games/BOOK.ZIP", "book");
      tree.write("games/NEW.ZIP", "an upload");
      tree.write("games/descript.ion", described);
      tree.write("games/AB12CD34.TIC", tic);
      tree.write("inbound/5678ABCD.TIC", tic);
      const std::vector<std::string> arguments =
          std::string(option) == "--output="
              ? std::vector<std::string>{"--list=text", "/ALL", option + std::string(name)}
              : std::vector<std::string>{"--check", "/ALL", "--add-new", "--tic-dir=inbound",
                                         option + std::string(name)};
      const RunResult run = testing::runProgramIn(tree.path(), arguments);
      EXPECT_EQ(run.status, kExitBadOption) << run.errors;
      EXPECT_NE(run.errors.find(": would replace "), std::string::npos) << run.errors;
      EXPECT_EQ(tree.read("games/descript.ion"), described);
      EXPECT_FALSE(tree.exists("games/DESCRIPT.ION"));
      EXPECT_EQ(tree.read("games/AB12CD34.TIC"), tic);
      EXPECT_FALSE(tree.exists("games/ab12cd34.tic"));
      EXPECT_EQ(tree.read("inbound/5678ABCD.TIC"), tic);
      EXPECT_TRUE(tree.list("lists").empty());
    }
  }
}

// A nightly pair of lines, a list published into an area and --add-new over
// the tree, works every night or is refused on the first: a new name that
// --add-new would take for an upload (or that the catalogue lists) is
// refused before anything is written, with what to do instead.
TEST(OutputTargets, APublishedListWorksEveryNightOrFailsOnTheFirst) {
  const struct {
    const char* label;
    std::string output;
    std::vector<std::string> exclude;  // on both lines
    int status;                        // every night
    const char* refusal;
  } cases[] = {
      {"a name --add-new would take",
       "games/files.html",
       {},
       kExitBadOption,
       "would be taken for an upload of games/FILES.BBS: write it outside the area, name it as "
       "uploads never are (ALLFILES.TXT, NEWFILES.TXT), or leave it out with --exclude=files.html "
       "here and beside --add-new"},
      {"a name the catalogue lists, not there yet",
       "games/Readme.Now",
       {},
       kExitBadOption,
       "would be taken for a file that games/FILES.BBS lists"},
      {"that name left out with --exclude",
       "games/files.html",
       {"--exclude=*.html"},
       kExitNormal,
       nullptr},
      {"a name that is never an upload", "games/ALLFILES.TXT", {}, kExitNormal, nullptr},
      {"a directory of no area", "lists/files.html", {}, kExitNormal, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir tree;
    tree.makeDirectory("games");
    tree.makeDirectory("lists");
    tree.write("games/FILES.BBS", "GAME.ZIP     A game\r\nREADME.NOW   Read me\r\n");
    tree.write("games/GAME.ZIP", "game");
    std::vector<std::string> list = {"--list=html", "/ALL", "--output=" + c.output};
    std::vector<std::string> addNew = {"--add-new", "--min-age=0", "/ALL"};
    list.insert(list.end(), c.exclude.begin(), c.exclude.end());
    addNew.insert(addNew.end(), c.exclude.begin(), c.exclude.end());
    for (int night = 1; night <= 3; ++night) {
      SCOPED_TRACE("night " + std::to_string(night));
      const RunResult published = testing::runProgramIn(tree.path(), list);
      EXPECT_EQ(published.status, c.status) << published.errors;
      if (c.refusal) {
        EXPECT_EQ(published.errors,
                  "tavlorn: --output=" + c.output + ": " + c.refusal + " (see tavlorn --help)\n");
        EXPECT_FALSE(tree.exists(c.output));
      }
      EXPECT_EQ(testing::runProgramIn(tree.path(), addNew).status, kExitNormal);
      EXPECT_EQ(tree.read("games/FILES.BBS"), "GAME.ZIP     A game\r\nREADME.NOW   Read me\r\n");
    }
  }
}

// A refusal names the catalogue by its path from the start directory, as
// every line on standard error does, also where the start is reached
// through a symbolic link.
TEST(OutputTargets, ARefusalNamesTheCatalogueFromTheStartDirectory) {
  TempDir tree;
  tree.makeDirectory("games");
  tree.write("games/FILES.BBS", kGames);
  tree.write("games/GAME.ZIP", "game");
  TempDir links;
  ASSERT_EQ(::symlink(tree.path().c_str(), links.at("bbs").c_str()), 0);
  for (const std::string& start : {tree.path(), links.at("bbs")}) {
    SCOPED_TRACE(start);
    const RunResult run =
        testing::runProgramIn(start, {"--list=text", "/ALL", "--output=games/GAME.ZIP"});
    EXPECT_EQ(run.status, kExitBadOption);
    EXPECT_EQ(run.errors,
              "tavlorn: --output=games/GAME.ZIP: would replace a file that games/FILES.BBS lists "
              "(see tavlorn --help)\n");
  }
}

}  // namespace
}  // namespace tavlorn
