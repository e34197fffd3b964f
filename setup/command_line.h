// An argument list written as one text for a setting that holds a command: every argument that needs it
// is put in double quotes (a quote inside doubled as three), so that QProcess::splitCommand gives the
// same list back and no argument ever runs into the next.
#pragma once

#include <string>
#include <vector>

std::string QuoteCommandLine(const std::vector<std::string>& arguments);
