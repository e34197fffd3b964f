// Running the standard outside tools (ImageMagick and the like) that judge our files in tests.
#pragma once

#include <string>

namespace testsupport {

// Runs a shell command line whose first word names an outside tool and answers its exit status. A tool that
// is not installed fails the current test (never skipped) and answers -1.
int RunTool(const std::string& commandLine);

}  // namespace testsupport
