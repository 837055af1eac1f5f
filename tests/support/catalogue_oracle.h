// A second, independent reading of a catalogue's entries, for tests that
// check what the program wrote without trusting the program's own reader.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tavlorn::testing {

// The names of the entry lines, in their order: an entry line is one that,
// blanks at its end removed, is not empty and begins neither with a blank nor
// with a byte that no name may begin with; its name is its bytes up to the
// first blank.
std::vector<std::string> oracleEntryNames(const std::string& catalogue);
// Whether `line` is an entry line by that rule.
bool oracleIsEntryLine(std::string_view line);

// The lines of the file as a run reads them, without their line ends.
std::vector<std::string> oracleLines(const std::string& catalogue);

// The lines before the first entry line, each with its line end, as they stand
// in the file (up to its end mark).
std::string oracleHeader(const std::string& catalogue);

// Each entry's own description lines (blanks at both ends removed, empty ones
// left out), by name, for the first entry line of each name.
std::map<std::string, std::vector<std::string>> oracleDescriptions(const std::string& catalogue);

// The catalogue's own lines in the order a run writes its entries: the
// header lines, then for each name in byte order its first entry line and
// the lines after it up to the next entry line; a later entry line of a name
// and the lines after it left out. Each line ends as the catalogue's lines
// end (CR LF, or LF where no carriage return occurs).
std::string oracleLinesInEntryOrder(const std::string& catalogue);

}  // namespace tavlorn::testing
