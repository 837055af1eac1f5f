// A second, independent reading of a catalogue's entries, for tests that
// check what the program wrote without trusting the program's own reader.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tavlorn::testing {

// The names of the entry lines, in their order: an entry line is one that,
// blanks at its end removed, is not empty and does not begin with a blank;
// its name is its bytes up to the first blank.
std::vector<std::string> oracleEntryNames(const std::string& catalogue);

// The lines before the first entry line, each with its line end, as they stand
// in the file (up to its end mark).
std::string oracleHeader(const std::string& catalogue);

// Each entry's own description lines (blanks at both ends removed, empty ones
// left out), by name, for the first entry line of each name.
std::map<std::string, std::vector<std::string>> oracleDescriptions(const std::string& catalogue);

}  // namespace tavlorn::testing
