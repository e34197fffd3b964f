/*
 * Tests the split page by generating real pages in a temporary folder and examining the results
 * from outside. ImageMagick measures the cells and joins them again for comparison with the source
 * picture, xmllint checks the markup, and text searches look for exact tags. Further tests cover
 * uniform cells, file names and failed writes.
 */
#include "modules/lanyard/webtools/split_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "picture/file_helpers.h"
#include "testsupport/outside_tools.h"
#include "testsupport/picture_fixtures.h"
#include "testsupport/temp_folder.h"

namespace split_page_tests {

namespace {

using testsupport::ShellQuote;

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

size_t CountOf(const std::string& text, const std::string& what) {
  size_t count = 0;
  // The search resumes one character after each match, so overlapping matches would be counted
  // too.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// A request for PNG cells on the default 3 by 3 grid. With intelliTab off no cell is replaced by a
// colour, so the number of files is known in advance.
SplitPageRequest PngRequest(const testsupport::TempFolder& folder, const std::string& prefix) {
  SplitPageRequest request;
  request.prefix = prefix;
  request.path = folder.Path().string();
  request.format = 6;
  request.compression = 2;
  request.intelliTab = 0;
  return request;
}

TEST(SplitPage, CellsReassembledByImageMagickGiveTheSource) {
  testsupport::TempFolder folder;
  CPicture picture;
  ASSERT_TRUE(testsupport::FillPattern(picture, 100, 50, false));
  std::string page;
  int64_t bytes = 0;
  int images = 0;
  ASSERT_EQ(GenerateSplitPage(&picture, PngRequest(folder, "pic"), nullptr, &page, &bytes, &images), 1);
  EXPECT_EQ(page, folder.File("pic.html"));
  EXPECT_EQ(images, 9);

  // 100 pixels rounded up over 3 columns give 34, which leaves 32 for the last; 50 over 3 lines
  // give 17, which leaves 16.
  const int widths[] = {34, 34, 32};
  const int heights[] = {17, 17, 16};
  std::string rows;
  int64_t cellBytes = 0;
  for (int row = 0; row < 3; ++row) {
    std::string cells;
    for (int column = 0; column < 3; ++column) {
      const std::string cell = folder.File(SplitCellFileName("pic", row * 3 + column, 6));
      EXPECT_EQ(testsupport::IdentifySize(cell), std::make_pair(widths[column], heights[row])) << cell;
      cells += " " + ShellQuote(cell);
      cellBytes += GetFileLength(cell);
    }
    const std::string rowFile = folder.File("row" + std::to_string(row) + ".png");
    // ImageMagick's +append joins the cells from left to right into one row, and -append below
    // stacks the rows from top to bottom.
    ASSERT_EQ(testsupport::RunTool("convert" + cells + " +append " + ShellQuote(rowFile)), 0);
    rows += " " + ShellQuote(rowFile);
  }
  const std::string whole = folder.File("whole.png");
  ASSERT_EQ(testsupport::RunTool("convert" + rows + " -append " + ShellQuote(whole)), 0);
  const testsupport::RgbImage assembled = testsupport::DecodeWithImageMagick(whole);
  ASSERT_EQ(assembled.width, 100);
  ASSERT_EQ(assembled.height, 50);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 100; ++x) {
      const uint8_t* source = picture.GetRow(y) + 3 * x;
      const uint8_t* got = assembled.Pixel(x, y);
      // The picture stores blue first and the decoded image red first, so the indexes run in
      // opposite directions.
      ASSERT_TRUE(got[0] == source[2] && got[1] == source[1] && got[2] == source[0]) << x << "," << y;
    }
  // The byte count covers the cells and the page, not the logo.
  EXPECT_EQ(bytes, cellBytes + GetFileLength(page));
  EXPECT_GT(GetFileLength(folder.File("lanyard.gif")), 0);

  const std::string html = ReadText(page);
  // Cell 8 is the last one, 2 * 3 + 2, and so has both reduced sizes, 32 by 16.
  EXPECT_NE(html.find("<TD WIDTH=\"32\" HEIGHT=\"16\"><IMG SRC=\"pic0008.png\" ALT=\"pic0008.png\" WIDTH=\"32\" "
                      "HEIGHT=\"16\" BORDER=\"0\"></TD>"),
            std::string::npos);
  EXPECT_NE(html.find("<TABLE BORDER=\"0\" FRAME=\"0\" CELLSPACING=\"0\" CELLPADDING=\"0\" WIDTH=\"100\" "
                      "HEIGHT=\"50\" ALIGN=\"CENTER\">"),
            std::string::npos);
  // The page lists its own code, escaped, between two rules.
  EXPECT_EQ(CountOf(html, "<HR "), 2u);
  EXPECT_NE(html.find("&lt;!--Begining of image--&gt;<BR>&lt;DIV"), std::string::npos);
  EXPECT_NE(html.find("<IMG SRC=\"lanyard.gif\" ALT=\"lanyard.gif\" WIDTH=\"40\" HEIGHT=\"16\" BORDER=\"0\">"),
            std::string::npos);
}

TEST(SplitPage, UniformCellsBecomeColouredCellsWithoutFiles) {
  testsupport::TempFolder folder;
  CPicture picture;
  ASSERT_TRUE(testsupport::FillPattern(picture, 40, 20, false));
  // The painted block is 20 by 10 pixels, exactly the first cell of the 2 by 2 grid on this 40 by
  // 20 picture.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) {
      uint8_t* p = picture.GetRow(y) + 3 * x;
      p[0] = 0x0A, p[1] = 0x0B, p[2] = 0x0C;  // blue, green, red
    }
  SplitPageRequest request = PngRequest(folder, "u");
  request.lines = request.columns = 2;
  request.intelliTab = 1;
  request.insertHtml = 0;
  int images = 0;
  ASSERT_EQ(GenerateSplitPage(&picture, request, nullptr, nullptr, nullptr, &images), 1);
  // The uniform cell writes no file and is not counted as an image.
  EXPECT_EQ(images, 3);
  EXPECT_FALSE(std::filesystem::exists(folder.File("u0000.png")));
  // Numbering does not close the gap: the first cell uses up number 0 although it has no file.
  EXPECT_TRUE(std::filesystem::exists(folder.File("u0001.png")));
  EXPECT_TRUE(std::filesystem::exists(folder.File("u0003.png")));
  const std::string html = ReadText(folder.File("u.html"));
  // The cell and its dot carry the same colour, and the stored bytes 0A, 0B, 0C appear in reverse
  // because the page writes red first.
  EXPECT_NE(html.find("<TD WIDTH=\"20\" HEIGHT=\"10\" BGCOLOR=\"#0C0B0A\"><FONT  SIZE=\"1\" COLOR=\"#0C0B0A\">."
                      "</FONT></TD>"),
            std::string::npos);
  EXPECT_EQ(CountOf(html, "<HR "), 1u);
}

TEST(SplitPage, CellNamesKeepFourDigits) {
  EXPECT_EQ(SplitCellFileName("p", 7, 4), "p0007.jpg");
  EXPECT_EQ(SplitCellFileName("p", 99, 6), "p0099.png");
  // Four digits are the least, not the most, so cell 1000 is written in full.
  EXPECT_EQ(SplitCellFileName("p", 1000, 4), "p1000.jpg");
}

TEST(SplitPage, PageWithHostileNameIsWellFormed) {
  testsupport::TempFolder folder;
  CPicture picture;
  ASSERT_TRUE(testsupport::FillPattern(picture, 30, 30, false));
  // The prefix serves as title, file name and image source at once. It holds the characters that
  // HTML gives a meaning to and two bytes outside ASCII.
  SplitPageRequest request = PngRequest(folder, "a&b<\"c>\xC3\xA9");
  request.format = 4;
  request.compression = 90;
  request.bgImage = "bg\".gif";
  std::string page;
  ASSERT_EQ(GenerateSplitPage(&picture, request, nullptr, &page, nullptr, nullptr), 1);
  const std::string html = ReadText(page);
  // The markup characters are escaped, while the bytes outside ASCII pass through unchanged.
  EXPECT_NE(html.find("<TITLE>a&amp;b&lt;&quot;c&gt;\xC3\xA9</TITLE>"), std::string::npos);
  // The literal is split before the digits because a hex escape takes in as many hex digits as
  // follow it.
  EXPECT_NE(html.find("SRC=\"a&amp;b&lt;&quot;c&gt;\xC3\xA9" "0000.jpg\""), std::string::npos);
  // The file on disk has the raw name without HTML escapes. Its cell is 10 by 10, a third of 30
  // each way.
  const std::string cell = folder.File(SplitCellFileName(request.prefix, 8, 4));
  EXPECT_EQ(testsupport::IdentifySize(cell), std::make_pair(10, 10));
  // xmllint's HTML parser reports unbalanced tags and stray markup; it must find nothing to say.
  const std::string report = testsupport::ToolOutput("xmllint --html --noout " + ShellQuote(page) + " 2>&1");
  EXPECT_EQ(report, "");
}

TEST(SplitPage, FailedWritesAnswerZeroAndLeaveTheOutputs) {
  testsupport::TempFolder folder;
  CPicture picture;
  ASSERT_TRUE(testsupport::FillPattern(picture, 16, 16, false));
  std::string page = "unchanged";
  int images = -7;
  SplitPageRequest missing = PngRequest(folder, "m");
  missing.path = folder.File("no/such/folder");
  // The first cell already fails here, as its folder does not exist.
  EXPECT_EQ(GenerateSplitPage(&picture, missing, nullptr, &page, nullptr, &images), 0);
  // The cells are written but the page's path is taken by a folder.
  std::filesystem::create_directory(folder.File("p.html"));
  EXPECT_EQ(GenerateSplitPage(&picture, PngRequest(folder, "p"), nullptr, &page, nullptr, &images), 0);
  EXPECT_EQ(page, "unchanged");
  // The nine cells of the second run were written, yet the count is still the caller's own,
  // because outputs are set only after the page succeeds.
  EXPECT_EQ(images, -7);
}

}  // namespace

}  // namespace split_page_tests
