/*
 * Runs an automation script by splitting each line into words and handing them to one Automation
 * that acts on the driver. Splitting knows only spaces and quotes; blank lines and comments are
 * skipped by the loop, and the meaning of a command is left to Automation.
 */
#include "app/script.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <sstream>

#include "app/automation.h"
#include "app/driver.h"

namespace bb::app {

bool split_words(const std::string& line, std::vector<std::string>& words, std::string& error) {
  words.clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i >= line.size()) break;
    std::string w;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char c = line[i++];
        // A backslash escapes only a quote or another backslash, so "a\"b" gives a"b while
        // "C:\dir" keeps its backslash. Outside quotes it is an ordinary character.
        if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
          w += line[i++];
        } else if (c == '"') {
          closed = true;
          break;
        } else {
          w += c;
        }
      }
      if (!closed) {
        error = "unclosed double quote";
        return false;
      }
      // "a"b is one typo away from two words; say so rather than guess.
      if (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) {
        error = "a quoted word must end at a space or the end of the line: \"" + w + "\" is followed by \"" +
                line.substr(i, 1) + "\"";
        return false;
      }
    } else {
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) {
        if (line[i] == '"') {
          error = "a double quote inside the word \"" + w + "\" (quote the whole word)";
          return false;
        }
        w += line[i++];
      }
    }
    // An empty pair of quotes adds an empty word, which is how a command can be given an empty
    // argument.
    words.push_back(std::move(w));
  }
  return true;
}

int run_script(Driver& driver, std::istream& in, std::ostream& out, std::ostream& err) {
  Automation automation(driver, out);
  std::string line;
  int number = 0;
  int status = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> words;
    std::string error;
    if (!split_words(line, words, error)) {
      err << "error: line " << number << ": " << error << "\n";
      status = 2;
      break;
    }
    // Skipped lines have already been counted, so error messages match the file. Only a # opening
    // the first word starts a comment.
    if (words.empty() || words[0].starts_with("#")) continue;
    if (!automation.run(words, error)) {
      err << "error: line " << number << ": " << error << "\n";
      status = 2;
      break;
    }
    // Lets a program that feeds commands through a pipe read each result before it sends the next
    // line.
    out.flush();
    if (automation.quit_requested()) break;
  }
  driver.settings().flush();
  return status;
}

}  // namespace bb::app
