/*
 * Joins the arguments with single blanks; one that is empty or holds a blank, tab or quote is
 * wrapped, so a"b becomes "a"""b".
 */
#include "setup/command_line.h"

std::string QuoteCommandLine(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) {
    if (!line.empty()) line += ' ';
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) {
      line += argument;
      continue;
    }
    line += '"';
    for (const char c : argument) line += c == '"' ? std::string("\"\"\"") : std::string(1, c);
    line += '"';
  }
  return line;
}
