/*
 * Runs shell commands for tests and turns their exit status or output into values a test can
 * compare. The picture helpers build an ImageMagick command with quoted paths, pass it through
 * ToolOutput and parse the text or raw bytes that come back. Failures are mostly recorded in the
 * current test while a plain value is still returned, so callers go on running after one.
 */
#include "testsupport/outside_tools.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>

namespace testsupport {

int RunTool(const std::string& commandLine) {
  // Without a space, find gives npos and the whole line is the tool's name.
  const std::string tool = commandLine.substr(0, commandLine.find(' '));
  // Asking the shell first tells a missing tool apart from one that ran and failed.
  if (std::system(("command -v '" + tool + "' >/dev/null 2>&1").c_str()) != 0) {
    ADD_FAILURE() << "outside tool missing: " << tool;
    return -1;
  }
  const int status = std::system(commandLine.c_str());
  // A command ended by a signal has no exit status and answers -1 as well.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  // A single quote cannot stand inside single quotes, so each one closes the text, adds an escaped
  // quote and opens it again: it's becomes 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

namespace {

// Runs the command, gathering what it writes to its standard output; its pclose status, or nothing when it
// could not be started.
std::optional<int> ReadOutput(const std::string& commandLine, std::string* output) {
  std::FILE* pipe = popen(commandLine.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::array<char, 65536> buffer;
  size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) output->append(buffer.data(), n);
  return pclose(pipe);
}

}  // namespace

std::string ToolOutput(const std::string& commandLine) {
  std::string output;
  const std::optional<int> status = ReadOutput(commandLine, &output);
  if (!status) {
    ADD_FAILURE() << "cannot run: " << commandLine;
    return output;
  }
  // Output of a failed command is dropped, so that callers never parse half a result.
  if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
    ADD_FAILURE() << "outside tool failed (is it installed?): " << commandLine;
    output.clear();
  }
  return output;
}

std::string CommandOutput(const std::string& commandLine) {
  std::string output;
  ReadOutput(commandLine, &output);
  return output;
}

RgbImage DecodeWithImageMagick(const std::string& path) {
  RgbImage image;
  // The size after turning: an orientation that stores columns as rows exchanges the sides.
  std::pair<int, int> size;
  // The [0] picks the first image of a file that holds several; it is quoted with the path so that
  // the shell does not take it as a pattern.
  std::istringstream sides(ToolOutput("convert " + ShellQuote(path + "[0]") + " -auto-orient -format '%w %h' info:"));
  sides >> size.first >> size.second;
  std::string bytes = ToolOutput("convert " + ShellQuote(path + "[0]") + " -auto-orient -depth 8 rgb:-");
  // Raw RGB has no header, so the length alone confirms the size: 4 x 2 pixels need exactly 24
  // bytes. A failed size query leaves 0 and ends here too.
  if (size.first <= 0 || bytes.size() != 3u * size.first * size.second) {
    ADD_FAILURE() << "ImageMagick could not decode " << path;
    return image;
  }
  image.width = size.first;
  image.height = size.second;
  image.rgb.assign(bytes.begin(), bytes.end());
  return image;
}

std::vector<uint8_t> AlphaWithImageMagick(const std::string& path) {
  // Turned as in DecodeWithImageMagick, so the byte at y * width + x belongs to the same pixel.
  std::string bytes = ToolOutput("convert " + ShellQuote(path + "[0]") + " -auto-orient -alpha extract -depth 8 gray:-");
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::pair<int, int> IdentifySize(const std::string& path) {
  std::istringstream in(ToolOutput("identify -format '%w %h' " + ShellQuote(path + "[0]")));
  int width = 0, height = 0;
  in >> width >> height;
  return {width, height};
}

bool PlaceOnX11Clipboard(const std::string& display, const std::string& target, const std::string& path) {
  // Starts with the bare tool name because RunTool looks up the first word.
  const std::string xclip = "xclip -display " + ShellQuote(display) + " -selection clipboard ";
  if (RunTool(xclip + "-t " + ShellQuote(target) + " -i " + ShellQuote(path)) != 0) return false;
  // The server in the background may take the clipboard after xclip itself has returned.
  for (int wait = 0; wait < 500; ++wait) {
    // CommandOutput, since asking fails without harm while the clipboard has no owner yet; 500
    // waits of 20 ms make the 10 s.
    if (CommandOutput(xclip + "-o -t TARGETS 2>/dev/null").find(target) != std::string::npos) return true;
    usleep(20000);
  }
  ADD_FAILURE() << "the clipboard of " << display << " does not offer " << target;
  return false;
}

}  // namespace testsupport
