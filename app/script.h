#pragma once
// The automation language: one command a line (see docs/automation.md).

#include <iosfwd>
#include <string>
#include <vector>

namespace bb::app {

class Driver;

/// Splits a line into words; words in double quotes may hold spaces (\" and \\ escape inside).
/// Returns false with `error` set for an unclosed quote, a quoted word glued to the next text, or a
/// quote inside an unquoted word.
bool split_words(const std::string& line, std::vector<std::string>& words, std::string& error);

/// Runs a script. Prints results on `out`; a bad line stops the script with
/// "error: line N: ..." on `err`. Returns the exit status: 0, or 2 for a bad line.
/// The settings written so far are flushed either way.
int run_script(Driver& driver, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace bb::app
