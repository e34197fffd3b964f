/*
 * Checks the brush list through its public fields: what it holds at start, what selecting a brush
 * writes into the message record, which library files are accepted, and what the built-in
 * procedure paints and stores. Each test builds its own list instead of using the process-wide
 * one, so selections do not carry over. The fixture points an environment variable at a log file,
 * and the loading test compares that log with the expected order of library calls. The painting
 * test sets global tool and document state and clears the document pointer at the end.
 */
#include "engine/brush_library_list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/brush_dabs.h"
#include "engine/brush_stroke.h"
#include "engine/paint_host.h"
#include "engine/tool_state.h"
#include "picture/settings.h"
#include "testsupport/temp_folder.h"

namespace {

const std::string kAddons = ORVEX_TEST_ADDON_DIR;

// A file that does not exist gives an empty list, so a test in which no library logged anything
// reads as no calls.
std::vector<std::string> ReadLines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A missing name gives -1, which SelectBrush ignores and Thumbnail answers with null, so a
// misspelt name shows up as a failed expectation rather than a bad index.
int IndexOf(const BrushLibraryList& list, const std::string& name) {
  for (size_t i = 0; i < list.brushes.size(); ++i)
    if (name == list.brushes[i]->name) return static_cast<int>(i);
  return -1;
}

class BrushHostTest : public ::testing::Test {
 protected:
  // Set before the test body runs, so it is in place when a library's init is called.
  void SetUp() override { setenv("ORVEX_ADDON_CALL_LOG", folder.File("calls.log").c_str(), 1); }
  void TearDown() override { unsetenv("ORVEX_ADDON_CALL_LOG"); }
  std::vector<std::string> Calls() const { return ReadLines(folder.File("calls.log")); }

  // The start test depends on this store having no BrushLib key at first, since it expects the
  // first load to answer 0.
  testsupport::TempSettingsStore settings;
  testsupport::TempFolder folder;
};

TEST_F(BrushHostTest, StartsWithTheFourteenBuiltInBrushesAndTheirThumbnails) {
  BrushLibraryList list;
  // Thirteen Custom brushes and one Cornucopia brush, in that order, so Cornucopia has index 13.
  ASSERT_EQ(list.brushes.size(), 14u);
  ASSERT_EQ(list.libraries.size(), 2u);
  EXPECT_STREQ(list.brushes[0]->name, "Solid 1x1");
  EXPECT_STREQ(list.brushes[13]->name, "Cornucopia");
  EXPECT_EQ(list.message.versionMajor, 1u);
  EXPECT_EQ(list.message.versionMinor, 2u);
  // Solid 8x8 is drawn as an 8 x 8 black block centred on white.
  const CPicture* solid = list.Thumbnail(IndexOf(list, "Solid 8x8"));
  ASSERT_NE(solid, nullptr);
  EXPECT_EQ(solid->GetWidth(), 16);
  // The block starts at 8 - 8 / 2 = 4 and covers 4 to 11. Pixel (8, 8) is therefore black, and (3,
  // 3) is the last white one before its corner.
  EXPECT_EQ(solid->GetRow(8)[3 * 8], 0);
  EXPECT_EQ(solid->GetRow(0)[0], 255);
  EXPECT_EQ(solid->GetRow(3)[3 * 3], 255);
  // No registry list: 0 with the built-ins still listed; an empty list key: 1.
  EXPECT_EQ(list.LoadFromRegistry(), 0);
  // Writing any value creates the key. It has no subkeys, so no file is loaded, and the answer 1
  // comes from the built-in brushes alone.
  WriteSettingString("BrushLib", "Probe", "x");
  EXPECT_EQ(list.LoadFromRegistry(), 1);
}

TEST_F(BrushHostTest, SelectingACustomBrushSetsItsSizeAndEnables) {
  BrushLibraryList list;
  list.SelectBrush(IndexOf(list, "Fuzzy 8x8"));
  // The id is in the record before any procedure has run: SelectBrush writes it, and the procedure
  // derives the size from it.
  EXPECT_EQ(list.message.brushId, 1008u);
  list.message.code = kBrushSelected;
  list.CallCurrent();
  EXPECT_EQ(list.message.width, 8);
  EXPECT_EQ(list.message.height, 8);
  EXPECT_EQ(list.message.fuzziness, 100);
  EXPECT_EQ(list.message.transparency, 0);
  EXPECT_EQ(list.message.widthEnabled + list.message.heightEnabled + list.message.fuzzinessEnabled +
                list.message.transparencyEnabled,
            4);
  EXPECT_EQ(list.message.advancedEnabled, 0);
  list.SelectBrush(IndexOf(list, "Cornucopia"));
  // The code is still kBrushSelected from the earlier call, so the Cornucopia procedure gets the
  // same request. It has to clear the enables that the Custom brush left in the shared record.
  list.CallCurrent();
  EXPECT_EQ(list.message.widthEnabled + list.message.fuzzinessEnabled, 0);
  EXPECT_EQ(list.message.advancedEnabled, 1);
  list.SelectBrush(99);  // outside the list: nothing changes
  EXPECT_EQ(list.current, IndexOf(list, "Cornucopia"));
}

TEST_F(BrushHostTest, RegisteredLibrariesLoadInOrderAndTheRefusedAreLeftOut) {
  // One row for each outcome: E repeats A's file, D does not exist, B refuses in its init, and C
  // uses a name already taken.
  const struct { const char* key; const char* file; } rows[] = {
      {"A", "test_brushes.brs"},         {"B", "test_brushes_refused.brs"}, {"C", "test_brushes_custom.brs"},
      {"D", "missing.brs"},              {"E", "test_brushes.brs"},
  };
  for (const auto& row : rows)
    WriteSettingString(std::string("BrushLib\\") + row.key, "Plug-in File", kAddons + "/" + row.file);
  {
    // The inner scope destroys the list before the log is read, so calls made during its
    // destruction would show up in the comparison too.
    BrushLibraryList list;
    EXPECT_EQ(list.LoadFromRegistry(), 1);
    // The test library once: the refused init, the name "Custom" and the second copy are left out.
    ASSERT_EQ(list.libraries.size(), 3u);
    // Fourteen built-in brushes and two from the test library, which therefore have indexes 14 and
    // 15.
    ASSERT_EQ(list.brushes.size(), 16u);
    EXPECT_STREQ(list.brushes[14]->name, "Test Dot");
    EXPECT_EQ(list.LibraryOf(15), list.libraries[2].get());
    EXPECT_EQ(list.Thumbnail(14), nullptr);  // the library carries no pictures
    list.SelectBrush(15);
    list.message.code = kBrushSelected;
    list.CallCurrent();
    EXPECT_EQ(list.message.width, 6);
    list.FreeAll();
    EXPECT_TRUE(list.brushes.empty());
  }
  const std::vector<std::string> calls = Calls();
  // The log shows the order of the checks: C leaves no line because its name is refused before
  // init, E causes no second init, and B is started but gets no exit.
  const std::vector<std::string> expected = {"Test Brushes init", "Refused Brushes init", "Test Brushes brush=2 code=54",
                                             "Test Brushes exit"};
  EXPECT_EQ(calls, expected);
}

TEST_F(BrushHostTest, CustomBrushPaintsWithTheToolsStampRuleAndStoresItsSettings) {
  BrushLibraryList list;
  CPicture picture;
  picture.Create(9, 9);
  // A minimal document whose two pictures are the same one. The null selection is enough because
  // the unmasked rules do not ask for it.
  struct Document : CPaintDocument {
    CPicture* picture = nullptr;
    CPicture* GetWorkingPicture() override { return picture; }
    CPicture* GetDocumentPicture() override { return picture; }
    CSelection* GetSelection() override { return nullptr; }
  } document;
  document.picture = &picture;
  // The stamp rules take their picture from this global, not from the message record, so it must
  // be set even though the procedure is called directly.
  ActivePictureDocument = &document;
  SetCurrentTool(kToolFreehand, 0);
  GetCurrentPaintBrush().SetShape(1, 1, 0, 0);
  PaintingColor[0] = PaintingColor[1] = PaintingColor[2] = 200;
  // No brush is selected first: index 0, the default, is a Custom brush, so CallCurrent reaches
  // CustomBrushProc.
  list.message.code = kBrushSegment;
  list.message.x0 = 1, list.message.y0 = 4, list.message.x1 = 7, list.message.y1 = 4;
  list.CallCurrent();
  // Both ends of the segment are painted, and the 1 x 1 brush leaves the pixels at 0 and 8
  // untouched.
  for (int x = 0; x < 9; ++x) EXPECT_EQ(picture.GetRow(4)[3 * x], (x >= 1 && x <= 7) ? 200 : 0) << x;
  list.message.code = kBrushPoint;
  list.message.x0 = list.message.x1 = 4, list.message.y0 = list.message.y1 = 0;
  list.CallCurrent();
  EXPECT_EQ(picture.GetRow(0)[3 * 4], 200);
  list.message.code = kBrushSettingsChanged;
  list.message.width = 12, list.message.height = 7, list.message.fuzziness = 30, list.message.transparency = 5;
  list.CallCurrent();
  EXPECT_EQ(ReadSettingInt("BrushOptions", "Width", 0), 12);
  EXPECT_EQ(ReadSettingInt("BrushOptions", "Transparency", 0), 5);
  // The document is a local variable, so the global must not keep pointing at it after the test.
  ActivePictureDocument = nullptr;
}

}  // namespace
