// The lines the README and the manual page give for nightly runs, read from
// the documents as they stand, so that a test runs what a sysop copies.
#pragma once

#include <string>
#include <vector>

namespace tavlorn::testing {

// The text of a document of the checkout ("README.md", "docs/tavlorn.1"); a
// manual page as it reads, its escapes for "-", "'", "\"" and "\\" undone.
std::string documentText(const std::string& name);

// The commands of the crontab lines in `text` (five time fields, then the command).
std::vector<std::string> cronCommands(const std::string& text);

// The scripts in `text` that begin with "#!/bin/sh" (such as one for
// /etc/cron.daily), each whole, up to the end of its code block.
std::vector<std::string> shellScripts(const std::string& text);

// The lines of the batch files in `text` (a code block that begins with
// "@echo off") that run tavlorn.
std::vector<std::string> batchLines(const std::string& text);

}  // namespace tavlorn::testing
