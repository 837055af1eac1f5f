// Runs the whole program in-process on a fuzzed catalogue and a fuzzed switch
// line, in a fresh directory and against the screen model, and checks what
// must hold for every input.
//
// Input: the catalogue, then a byte 0 and the switch line (split at blanks into
// arguments). Without a byte 0 the whole input is the catalogue and no switch
// is given, so plain catalogues serve as seeds as they are.
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"
#include "app/program.h"
#include "app/switches.h"
#include "basic/failure.h"
#include "basic/text.h"
#include "files/line_reader.h"
#include "sandbox_calls.h"
#include "screen/console.h"

namespace {

// What a /C switch can name in the run's directory.
constexpr std::string_view kExtraLines = "-- Visit our BBS --\r\n\r\nCall 555-1234\r\n";
// A source that --refill (and --add-new) take a description from.
constexpr std::string_view kDescriptIon = "A.ZIP Described at last\r\nADD.TXT The lines of /C\r\n";
// The reason line of a failure goes nowhere: the run's own checks judge it.
class DiscardSink : public tavlorn::ByteSink {
 public:
  void write(std::string_view) override {}
  int error() const override { return 0; }
  void flush() override {}
};

[[noreturn]] void fault(const char* what) {
  std::fprintf(stderr, "INVARIANT BROKEN: %s\n", what);
  std::abort();
}

void check(bool holds, const char* what) {
  if (!holds) fault(what);
}

std::string join(const std::string& directory, const char* name) {
  return directory + "/" + name;
}

bool exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fault("a file that should be there cannot be read");
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void writeAll(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::abort();
  }
}

int removeOne(const char* path, const struct stat*, int, struct FTW*) {
  return ::remove(path);
}

void removeTree(const std::string& path) {
  ::chmod(path.c_str(), 0700);
  ::nftw(path.c_str(), removeOne, 16, FTW_DEPTH | FTW_PHYS);
}

// Whether `line` is an entry line: blanks at its end removed, it is not empty
// and begins neither with a blank nor with a byte that no name may begin
// with (a control byte, a wildcard, + , : ; < = > [ ] |).
bool isEntry(std::string_view line) {
  if (line.find_last_not_of(' ') == std::string_view::npos || line.front() == ' ') return false;
  const auto first = static_cast<unsigned char>(line.front());
  return first >= 32 &&
         std::string_view("*?+,:;<=>[]|").find(line.front()) == std::string_view::npos;
}

// The distinct entry names of a catalogue in their first order; the name of
// an entry line is its bytes up to the first blank.
// Fails as the reader does for lines over the text limit.
std::vector<std::string> distinctNames(std::string_view catalogue) {
  tavlorn::FileImage image;
  image.bytes = catalogue;
  image.classify();
  std::vector<std::string> names;
  std::set<std::string> seen;
  std::string scratch;
  for (std::size_t at = 0; at < image.end;) {
    const std::string line(tavlorn::viewImageLine(image, at, scratch));
    if (!isEntry(line)) continue;
    const std::string name = line.substr(0, line.find(' '));
    if (seen.insert(name).second) names.push_back(name);
  }
  return names;
}

// Whether a line comes before the first entry line: such header lines are
// kept, so the catalogue stays even without entries.
bool hasHeader(std::string_view catalogue) {
  tavlorn::FileImage image;
  image.bytes = catalogue;
  image.classify();
  if (image.end == 0) return false;
  std::string scratch;
  std::size_t at = 0;
  return !isEntry(tavlorn::viewImageLine(image, at, scratch));
}

// Whether every line of the written catalogue ends where a reader splitting at
// its line ends would think: no carriage return or line feed can have found
// its way into a line's text. In a catalogue with carriage returns, a line
// feed that does not follow one would put one there, and so would either byte
// in the switch line (a /T text).
// Where reading stops: at a byte 26 behind which stand only more of them and
// padding (bytes 0, 9, 10, 13, 32), else at the end.
std::size_t endMark(std::string_view catalogue) {
  std::size_t padding = catalogue.size();
  while (padding > 0 && std::string_view("\0\t\n\r\x1A ", 6).find(catalogue[padding - 1]) !=
                            std::string_view::npos) {
    --padding;
  }
  return std::min(catalogue.find('\x1A', padding), catalogue.size());
}

bool linesAreClean(std::string_view catalogue, std::string_view switches) {
  if (switches.find_first_of("\r\n") != std::string_view::npos) return false;
  const std::size_t end = endMark(catalogue);
  // Read with line feeds as line ends: no line can hold either byte.
  if (catalogue.substr(0, end).find('\r') == std::string_view::npos) return true;
  for (std::size_t i = 0; i < end; ++i) {
    if (catalogue[i] == '\n' && (i == 0 || catalogue[i - 1] != '\r')) return false;
  }
  return true;
}

// The names of the entry lines of a written catalogue, in their order.
std::vector<std::string> writtenNames(const std::string& written) {
  std::vector<std::string> names;
  std::size_t at = 0;
  while (at < written.size()) {
    std::size_t end = written.find('\n', at);
    if (end == std::string::npos) fault("the new catalogue's last line has no line end");
    std::string_view line(written.data() + at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (isEntry(line)) names.emplace_back(line.substr(0, line.find(' ')));
    at = end + 1;
  }
  return names;
}

bool screenHas(const tavlorn::Console& console, std::string_view text) {
  for (int row = 1; row <= tavlorn::kScreenRows; ++row) {
    if (console.screen().rowText(row).find(text) != std::string::npos) return true;
  }
  return false;
}

// What a run was asked to do, decoded as the program decodes it.
tavlorn::Settings settingsOf(std::string_view switches) {
  try {
    return tavlorn::parseSwitches(
               tavlorn::readCommandLine(tavlorn::splitAt(switches, " ")).commandText)
        .settings;
  } catch (const tavlorn::Failure&) {
    return {};
  }
}

void checkRun(const std::string& directory, std::string_view catalogue, std::string_view switches,
              const tavlorn::Console& console, const tavlorn::RunReport& report, int status) {
  const std::string bbs = join(directory, "FILES.BBS");
  const std::string bak = join(directory, "FILES.BAK");
  // Uploads left for a later run (status 4) do not hold back the catalogue.
  const bool jobDone = (status == 0 || status == 4) && screenHas(console, "Done.");
  check(!exists(join(directory, "filesbbs.dat")) || status != 0, "the tree walk left its list");
  if (!jobDone) {
    // A failure, a full table, no catalogue, the help screen: the catalogue as it was.
    check(exists(bbs) && readAll(bbs) == catalogue, "the catalogue changed without a new one");
    check(!exists(bak), "a backup without a switch-over");
    return;
  }
  check(!exists(join(directory, "FILES.SRT")), "the sorted file is left after a switch-over");
  // --add-new makes an empty catalogue anew, without a backup of nothing.
  if (switches.find("--add-new") != std::string_view::npos && catalogue.empty()) {
    check(!exists(bak) && exists(bbs), "an empty catalogue was not made anew");
    return;
  }
  check(exists(bak) && readAll(bak) == catalogue, "the backup is not the old catalogue");

  std::vector<std::string> expected;
  try {
    expected = distinctNames(catalogue);
  } catch (const tavlorn::Failure&) {
    fault("a line the reader must refuse was taken");
  }
  std::sort(expected.begin(), expected.end());
  const tavlorn::Settings settings = settingsOf(switches);
  const bool kept = report.totals.lastJob.kept > 0;
  check(exists(bbs) == (kept || hasHeader(catalogue)),
        "a catalogue without any line was not removed, or one with lines was");
  // Files of the directory that the catalogue does not list join the entries.
  const bool addsFiles = switches.find("--add-new") != std::string_view::npos;
  if (!kept || addsFiles || settings.firstColumn != 14 || !linesAreClean(catalogue, switches)) {
    return;
  }

  const std::vector<std::string> written = writtenNames(readAll(bbs));
  check(written.size() == static_cast<std::size_t>(report.totals.lastJob.kept),
        "the new catalogue does not hold one entry line per entry");
  check(std::adjacent_find(written.begin(), written.end(),
                           [](const std::string& a, const std::string& b) { return !(a < b); }) ==
            written.end(),
        "the entries are not in byte order, or one stands twice");
  if (settings.existOnly) {
    check(std::includes(expected.begin(), expected.end(), written.begin(), written.end()),
          "an entry name that the old catalogue does not hold");
  } else {
    check(written == expected, "not every entry name of the old catalogue is in the new one");
  }
}

std::string makeDirectory() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/tavlorn-fuzz-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  return pattern;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = input.rfind('\0');
  const std::string_view catalogue = cut == std::string_view::npos ? input : input.substr(0, cut);
  const std::string_view switches =
      cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);

  const std::string directory = makeDirectory();
  writeAll(join(directory, "FILES.BBS"), catalogue);
  writeAll(join(directory, "ADD.TXT"), kExtraLines);
  writeAll(join(directory, "A.ZIP"), "present");
  writeAll(join(directory, "DESCRIPT.ION"), kDescriptIon);
  {
    tavlorn::fuzzing::SandboxCalls calls(directory);
    tavlorn::Console console;
    DiscardSink errors;
    DiscardSink output;
    tavlorn::ProgramContext context{console, calls, directory, errors, output, {}};
    tavlorn::RunReport report;
    const int status =
        static_cast<int>(tavlorn::runProgram(context, tavlorn::splitAt(switches, " "), &report));
    if (!(status >= 0 && status <= 5) && status != 64) fault("an exit status that means nothing");
    checkRun(directory, catalogue, switches, console, report, status);
  }
  removeTree(directory);
  return 0;
}
