// Running the standard outside tools (ImageMagick and the like) that judge our files in tests.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// Runs a shell command line whose first word names an outside tool and answers its exit status. A tool that
// is not installed fails the current test (never skipped) and answers -1.
int RunTool(const std::string& commandLine);
// Runs a command and answers what it wrote to its standard output; fails the test when it does not succeed.
std::string ToolOutput(const std::string& commandLine);
// Runs a command and answers what it wrote to its standard output, whatever its exit status: for polling
// commands that fail until what they look for is there. Empty when it cannot run.
std::string CommandOutput(const std::string& commandLine);

// An 8-bit RGB raster as an outside tool decodes it.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // rows top first, three bytes red, green, blue a pixel
  const uint8_t* Pixel(int x, int y) const { return rgb.data() + 3 * (static_cast<size_t>(y) * width + x); }
};
// Decodes a picture file with ImageMagick into RGB, rows turned upright by the file's orientation; an empty image when that fails (the test fails too).
RgbImage DecodeWithImageMagick(const std::string& path);
// The alpha values ImageMagick reads from a file, one byte a pixel, rows top first.
std::vector<uint8_t> AlphaWithImageMagick(const std::string& path);
// Width and height that `identify` reports for the first image of a file.
std::pair<int, int> IdentifySize(const std::string& path);

// Places a file on the X clipboard of the display under the target as another program does (xclip, which
// serves it from the background), and waits until the clipboard offers it; false when it does not within
// 10 s (the test fails too).
bool PlaceOnX11Clipboard(const std::string& display, const std::string& target, const std::string& path);

// Quotes a path for the shell.
std::string ShellQuote(const std::string& text);

}  // namespace testsupport
