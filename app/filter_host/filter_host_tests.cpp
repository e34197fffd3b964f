// The filter plug-in host: listing plug-ins, the record helpers, running a filter and merging its result.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "app/addon_host/filter_list.h"
#include "app/addon_host/filter_records.h"
#include "app/filter_host/filter_run.h"
#include "include/filter_request.h"
#include "picture/picture.h"
#include "picture/selection.h"
#include "testsupport/addons/addon_test_support.h"
#include "testsupport/picture_fixtures.h"

using testsupport::AddonPath;

namespace {

const std::string kFramePlugin = AddonPath("frame_test_filters.rpf");

// Colours are passed in B, G, R order, the byte order of a pixel in a row, so Solid(8, 6, 10, 20,
// 30) has blue 10 and red 30. The tests read expected values in the same order.
std::unique_ptr<CPicture> Solid(int width, int height, uint8_t b, uint8_t g, uint8_t r) {
  auto picture = std::make_unique<CPicture>();
  picture->Create(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint8_t bgr[3] = {b, g, r};
      picture->SetPixel(x, y, bgr);
    }
  return picture;
}

// Hands the three bytes back by value so that a test can compare a whole pixel in one EXPECT_EQ;
// the array starts zeroed.
std::array<uint8_t, 3> Pixel(const CPicture& picture, int x, int y) {
  std::array<uint8_t, 3> bgr{};
  picture.GetPixel(x, y, bgr.data());
  return bgr;
}

// A mask picture white on the left half and black on the right half.
std::unique_ptr<CPicture> HalfMask(int width, int height) {
  // Starts out black, so the loop below has to paint just the white half. With an odd width the
  // middle column stays black, because width / 2 rounds down.
  auto mask = Solid(width, height, 0, 0, 0);
  const uint8_t white[3] = {255, 255, 255};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width / 2; ++x) mask->SetPixel(x, y, white);
  return mask;
}

}  // namespace

// Uses the second argument of Load as false, which keeps the library loaded behind the records;
// the probe test below passes true and gets records without a plug-in object.
TEST(FilterListTest, LoadsThePluginForRealAndKeepsItUntilFreed) {
  CFilterList list;
  ASSERT_EQ(list.Load(kFramePlugin, false), 1) << PluginErrorText();
  ASSERT_EQ(list.Count(), 2);
  EXPECT_STREQ(list.GetRecord(0)->name, "Frame Invert");
  EXPECT_STREQ(list.GetRecord(1)->name, "Frame Tint");
  EXPECT_STREQ(list.GetRecord(1)->family, "Frame Test Filters");
  EXPECT_STREQ(list.GetRecord(1)->fileName, "frame_test_filters.rpf");
  // Both filters share one loaded plug-in object.
  ASSERT_NE(list.GetPlugin(0), nullptr);
  EXPECT_EQ(list.GetPlugin(0), list.GetPlugin(1));
  EXPECT_TRUE(list.GetPlugin(0)->IsLoaded());
  EXPECT_STREQ(list.GetPlugin(0)->GetName(), "Frame Test Filters");
  // The two filters have the indexes 0 and 1, so 2 and -1 are the nearest wrong ones on either
  // side. Both must give null and not a neighbouring record.
  EXPECT_EQ(list.GetRecord(2), nullptr);
  EXPECT_EQ(list.GetRecord(-1), nullptr);
  // The host copy holds slot counts and all eleven slotCount.
  EXPECT_EQ(list.GetRecord(1)->parameterCount, 11);
  EXPECT_STREQ(list.GetRecord(1)->parameters[2].value, "255 0 0");
  // The last of the eleven slots can be read although the plug-in gives it no name: an unused slot
  // is present and blank.
  EXPECT_EQ(list.GetRecord(1)->parameters[10].name[0], '\0');
  list.Free();
  EXPECT_EQ(list.Count(), 0);
}

// Looks at a plug-in without keeping it. The records must stay readable after the load, so they
// cannot depend on an open library, while GetPlugin gives null for both filters.
TEST(FilterListTest, ProbeModeKeepsRecordsButNoLibrary) {
  CFilterList list;
  ASSERT_EQ(list.Load(kFramePlugin, true), 1);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetPlugin(0), nullptr);
  EXPECT_EQ(list.GetPlugin(1), nullptr);
  const auto probed = ProbeFilterPlugin(kFramePlugin);
  ASSERT_TRUE(probed.has_value());
  ASSERT_EQ(probed->size(), 2u);
  EXPECT_EQ((*probed)[1].family, "Frame Test Filters");
}

// The three files fail for different reasons: a filter plug-in with a wrong identification, a path
// with no file, and an add-on of the other kind. A refused load returns 0 and leaves the list
// empty.
TEST(FilterListTest, RefusesWhatIsNoPluginOfThisHost) {
  struct Case {
    std::string path;
    const char* error;
  };
  const Case cases[] = {
      {AddonPath("test_filters_bad_id.rpf"), "cannot recognize"},
      {AddonPath("no_such_plugin.rpf"), "Error loading"},
      {AddonPath("test_module.ovp"), "cannot recognize"},
  };
  for (const Case& c : cases) {
    CFilterList list;
    EXPECT_EQ(list.Load(c.path, false), 0) << c.path;
    EXPECT_EQ(list.Count(), 0);
    // The error text is held outside the list, so it is read right after Load and before the probe
    // below tries the same file again.
    EXPECT_NE(PluginErrorText().find(c.error), std::string::npos) << PluginErrorText();
    EXPECT_EQ(PluginErrorCaption(), "Ripplo X - Error");
    EXPECT_FALSE(ProbeFilterPlugin(c.path).has_value());
  }
}

// The copy gets one slot more than the declared count, held between 1 and 11: 2 gives 3, 10 and
// 1000 both give 11, and -5 gives 1.
TEST(FilterRecordTest, DeclaredCountsAreClampedAndSpareSlotsZeroed) {
  FilterParameter parameters[kFilterSlots] = {};
  FilterOption options[kFilterSlots] = {};
  // Names are put into the whole source, including slots past the declared count. An empty name in
  // the copy therefore proves that the copy cleared the slot, not that the source was blank.
  for (int i = 0; i < kFilterSlots; ++i) {
    std::snprintf(parameters[i].name, sizeof parameters[i].name, "P%d", i);
    std::snprintf(options[i].name, sizeof options[i].name, "O%d", i);
  }
  FilterRecord record = {};
  record.parameters = parameters;
  record.options = options;
  struct Case {
    int declared;
    int slotCount;
  };
  for (const Case c : {Case{1000, 11}, Case{10, 11}, Case{2, 3}, Case{-5, 1}}) {
    record.parameterCount = c.declared;
    record.optionCount = c.declared;
    FilterRecord copy = {};
    // The fourth argument is passed here, where the counts are raw declared ones. The calls that
    // copy records out of a loaded list leave it out, as those counts were converted at loading.
    ASSERT_EQ(CopyFilterRecord(&copy, &record, false, true), 1);
    EXPECT_EQ(copy.parameterCount, c.slotCount);
    EXPECT_EQ(copy.optionCount, c.slotCount);
    // Runs over the full slot range and not just up to the slot count, so that leftovers behind
    // the last used slot are noticed as well.
    for (int i = 0; i < kFilterSlots; ++i) {
      EXPECT_EQ(copy.parameters[i].name[0] != '\0', i < c.slotCount) << c.declared << " slot " << i;
      EXPECT_EQ(copy.options[i].name[0] != '\0', i < c.slotCount);
    }
    FreeFilterRecordCopy(&copy, false);
  }
}

// Probe mode is enough here because comparing needs records and no running plug-in. The second
// copy is made from the first one, which shows that a copy can serve as a source itself.
TEST(FilterRecordTest, CopiesCompareEqualUntilAnOptionDiffers) {
  CFilterList list;
  ASSERT_EQ(list.Load(kFramePlugin, true), 1);
  FilterRecord a = {};
  FilterRecord b = {};
  ASSERT_EQ(CopyFilterRecord(&a, list.GetRecord(1), false), 1);
  ASSERT_EQ(CopyFilterRecord(&b, &a, false), 1);
  EXPECT_EQ(CompareFilterRecords(&a, &b), 1);
  // Changing b must not reach a: if the two shared one option array, both would change together
  // and still compare equal.
  b.options[2].value = 1;
  EXPECT_EQ(CompareFilterRecords(&a, &b), 0);
  // The option is put back first, so that the transparency is the one difference left for the next
  // comparison.
  b.options[2].value = a.options[2].value;
  b.transparency = 10.0f;
  EXPECT_EQ(CompareFilterRecords(&a, &b), 0);
  FreeFilterRecordCopy(&a, false);
  FreeFilterRecordCopy(&b, false);
}

// Kind 5 is scaled by the picture width against 640 and kind 6 by the height against 480; other
// kinds keep their text.
TEST(FilterRecordTest, SizeParametersFollowThePicture) {
  FilterParameter parameters[kFilterSlots] = {};
  FilterRecord record = {};
  record.parameters = parameters;
  record.parameterCount = 4;
  struct Case {
    int kind;
    const char* value;
    int width, height;
    const char* expected;
  };
  // Width 1280 is twice 640, so "10" becomes "20", and height 240 is half of 480, so "48" becomes
  // "24". Half of "1" still gives "1" and does not vanish, "0" stays "0", and a negative size
  // keeps its sign.
  const Case cases[] = {{5, "10", 1280, 480, "20"}, {5, "1", 320, 480, "1"}, {6, "48", 640, 240, "24"},
                        {5, "0", 1280, 480, "0"},   {0, "10", 1280, 960, "10"}, {6, "-48", 640, 240, "-24"}};
  for (const Case& c : cases) {
    parameters[0].kind = static_cast<int16_t>(c.kind);
    // The text is written again for each case because the call replaces it in place; otherwise a
    // case would start from the previous result.
    std::snprintf(parameters[0].value, sizeof parameters[0].value, "%s", c.value);
    ScaleSizeParameters(&record, c.width, c.height);
    EXPECT_STREQ(parameters[0].value, c.expected) << c.kind << " " << c.value;
  }
}

TEST(FilterRecordTest, RadioGroupAlwaysKeepsOneOptionSet) {
  FilterOption options[kFilterSlots] = {};
  FilterRecord record = {};
  record.options = options;
  record.optionCount = 5;
  // Slots 0 and 3 stay unnamed and in group 0, so the groups under test have gaps between their
  // members as a real record may have.
  for (int i : {1, 2, 4}) std::snprintf(options[i].name, sizeof options[i].name, "O%d", i);
  options[1].group = options[2].group = 1;
  options[4].group = 2;
  int checks[10] = {0, 1, 0, 0, 1};
  // The array is changed before the call because UpdateRadioGroup works on the state after the
  // click and corrects it: clearing the last set option of a larger group is taken back.
  checks[1] = 0;  // clicking the only set option of group 1
  UpdateRadioGroup(1, &record, checks, 10);
  EXPECT_EQ(checks[1], 1);
  checks[2] = 1;  // setting the other clears it
  UpdateRadioGroup(2, &record, checks, 10);
  EXPECT_EQ(checks[1], 0);
  EXPECT_EQ(checks[2], 1);
  checks[4] = 0;  // alone in its group: a check box
  UpdateRadioGroup(4, &record, checks, 10);
  EXPECT_EQ(checks[4], 0);
}

namespace {

// Answers the dialogs without showing any. A test sets path before an edit to play the user's
// choice and reads error afterwards to see whether a message came up.
struct FakeParameterUi : CFilterParameterUi {
  std::string path;
  std::string error;
  bool ChooseColor(int rgb[3], const char*) override {
    rgb[0] = 1, rgb[1] = 2, rgb[2] = 3;
    return true;
  }
  std::string ChooseFile(bool, const char*, const char*) override { return path; }
  void ShowHelp(const char*, int) override {}
  void ShowError(const char* text) override { error = text; }
};

}  // namespace

// Kind 1 asks for a colour and stores it as decimal text, "1 2 3" for the fake's answer; kind 2
// asks for a file and stores its path.
TEST(FilterRecordTest, EditingRefusesAPathThatDoesNotFit) {
  FilterParameter parameters[kFilterSlots] = {};
  FilterRecord record = {};
  record.parameters = parameters;
  record.parameterCount = 3;
  parameters[0].kind = 1;
  parameters[1].kind = 2;
  std::strcpy(parameters[1].value, "/old");
  FakeParameterUi ui;
  EXPECT_EQ(EditFilterParameter(0, &record, ui), 1);
  EXPECT_STREQ(parameters[0].value, "1 2 3");
  ui.path = "/tmp/picture.png";
  EXPECT_EQ(EditFilterParameter(1, &record, ui), 1);
  EXPECT_STREQ(parameters[1].value, "/tmp/picture.png");
  // These 301 characters are more than the value field holds. The edit must return 0, report the
  // error and keep the earlier path whole, not store a shortened one that names another file.
  ui.path = "/" + std::string(300, 'a');
  EXPECT_EQ(EditFilterParameter(1, &record, ui), 0);
  EXPECT_STREQ(parameters[1].value, "/tmp/picture.png");
  EXPECT_FALSE(ui.error.empty());
}

// ---- Running and merging

class FilterRunTest : public ::testing::Test {
 protected:
  // The tests change transparency, masks and names, so they work on copies and leave the list's
  // records alone. The stop flag is shared by the whole process and would otherwise carry a stop
  // over from an earlier test.
  void SetUp() override {
    ASSERT_EQ(list_.Load(kFramePlugin, false), 1) << PluginErrorText();
    for (int i = 0; i < 2; ++i) ASSERT_EQ(CopyFilterRecord(&records_[i], list_.GetRecord(i), false), 1);
    FilterStopFlag() = false;
  }
  // Runs before list_ is destroyed, so the copies are released while the plug-in they came from is
  // still loaded.
  void TearDown() override {
    for (auto& record : records_) FreeFilterRecordCopy(&record, false);
  }
  FilterRecord* Invert() { return &records_[0]; }
  CFilterPlugin* Plugin() { return list_.GetPlugin(0); }
  // Changes the mask settings of the first record and returns it for direct use in a call. The
  // record just points at the mask picture, so the caller must keep that picture alive until the
  // run is over.
  FilterRecord* WithMask(CPicture* mask, int mode, bool negative, bool stretch) {
    records_[0].mask->mask = mask;
    records_[0].mask->mode = static_cast<int16_t>(mode);
    records_[0].mask->negative = negative ? 1 : 0;
    records_[0].mask->stretch = stretch ? 1 : 0;
    return &records_[0];
  }

  CFilterList list_;
  FilterRecord records_[2] = {};
};

// Inverting takes each byte from 255, so (10, 20, 30) becomes (245, 235, 225). The far corner is
// read to show that the last row and column are reached, and the record must come back with the
// picture size as its rectangle.
TEST_F(FilterRunTest, InvertAppliesToTheWholePicture) {
  auto picture = Solid(8, 6, 10, 20, 30);
  EXPECT_EQ(ApplyFilterPlugin(picture.get(), Invert(), Plugin(), true, true, true, false, nullptr), 1);
  EXPECT_EQ(Pixel(*picture, 7, 5), (std::array<uint8_t, 3>{245, 235, 225}));
  EXPECT_EQ(Invert()->right, 8);
  EXPECT_EQ(Invert()->bottom, 6);
}

TEST_F(FilterRunTest, ChannelSwitchesSelectionAndTransparency) {
  struct Case {
    bool red, green, blue;
    float transparency;
    // Given in B, G, R order while the switches above are in red, green, blue order: with red
    // alone switched on, just the last byte changes, from 30 to 225.
    std::array<uint8_t, 3> inside;
  };
  // Start (B, G, R) = (10, 20, 30); inverted (245, 235, 225).
  const Case cases[] = {
      {true, false, false, 0.0f, {10, 20, 225}},
      {false, true, true, 0.0f, {245, 235, 30}},
      {true, true, true, 50.0f, {127, 127, 127}},
      {true, true, true, 100.0f, {10, 20, 30}},
  };
  for (const Case& c : cases) {
    auto picture = Solid(8, 6, 10, 20, 30);
    CSelection selection;
    selection.Create(picture.get());
    // Covers the left part of the picture, so column 1 lies inside and column 6 outside.
    selection.AddRectangle(0, 0, 4, 6);
    // The cases share one record, so the transparency is set anew each time.
    Invert()->transparency = c.transparency;
    const int done = ApplyFilterPlugin(picture.get(), Invert(), Plugin(), c.red, c.green, c.blue, false, &selection);
    // At 100 % the run ends before the plug-in is called and reports 0, although nothing failed.
    EXPECT_EQ(done, c.transparency == 100.0f ? 0 : 1);
    const auto inside = Pixel(*picture, 1, 1);
    // Blending works in whole numbers: at 50 % the three bytes come out as 126 and not 127, hence
    // the tolerance of 1.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(inside[i], c.inside[i], 1) << c.transparency << " byte " << i;
    EXPECT_EQ(Pixel(*picture, 6, 1), (std::array<uint8_t, 3>{10, 20, 30})) << "outside the selection";
  }
}

TEST_F(FilterRunTest, AlphaModeMakesGreyAndHonoursTheSelection) {
  auto picture = Solid(8, 6, 0, 30, 60);  // inverted: 255, 225, 195 -> grey 225
  CSelection selection;
  selection.Create(picture.get());
  selection.AddRectangle(0, 0, 4, 6);
  ASSERT_EQ(ApplyFilterPlugin(picture.get(), Invert(), Plugin(), true, true, true, true, &selection), 1);
  EXPECT_EQ(Pixel(*picture, 1, 1), (std::array<uint8_t, 3>{225, 225, 225}));
  EXPECT_EQ(Pixel(*picture, 6, 1), (std::array<uint8_t, 3>{0, 30, 60}));
}

TEST_F(FilterRunTest, MaskModesAndNegativeFlag) {
  struct Case {
    int mode;
    bool negative;
    std::array<uint8_t, 3> left, right;  // under white, under black
  };
  // 155 is 255 - 100. With equal bytes in the picture, a place shows at once whether it kept the
  // picture or took the filter.
  const std::array<uint8_t, 3> plain{100, 100, 100}, filtered{155, 155, 155};
  const Case cases[] = {
      {2, false, plain, filtered},
      {2, true, filtered, plain},
      {1, false, plain, filtered},
      {1, true, filtered, plain},  // negative X Alpha: black unchanged, white applied fully
      {0, false, filtered, filtered},
  };
  for (const Case& c : cases) {
    // Each case needs a new picture, since a run writes its result back into the one it is given.
    auto picture = Solid(8, 4, 100, 100, 100);
    auto mask = HalfMask(8, 4);
    ASSERT_EQ(ApplyFilterPlugin(picture.get(), WithMask(mask.get(), c.mode, c.negative, true), Plugin(), true, true,
                                true, false, nullptr),
              1);
    EXPECT_EQ(Pixel(*picture, 1, 2), c.left) << "mode " << c.mode << " negative " << c.negative;
    EXPECT_EQ(Pixel(*picture, 6, 2), c.right) << "mode " << c.mode << " negative " << c.negative;
  }
}

TEST_F(FilterRunTest, MidGreyBlendsHalfWayAndARepeatedMaskTiles) {
  auto picture = Solid(8, 4, 0, 0, 0);
  // The mask is grey throughout, so stretching 3 columns over 8 cannot alter the level. Level 128
  // gives the filter a share of 255 - 128 = 127.
  auto grey = Solid(3, 3, 128, 128, 128);
  ASSERT_EQ(ApplyFilterPlugin(picture.get(), WithMask(grey.get(), 1, false, true), Plugin(), true, true, true, false,
                              nullptr),
            1);
  EXPECT_EQ(Pixel(*picture, 5, 2)[0], 127);  // 0 + 255 * 127 / 255

  auto tile = HalfMask(2, 2);  // column 0 white, column 1 black, repeated
  auto second = Solid(8, 4, 0, 0, 0);
  // Mode 2 keeps the picture under white and takes the filter under black. Without stretching,
  // column x reads mask column x % 2, so even columns stay 0 and odd ones become 255.
  ASSERT_EQ(ApplyFilterPlugin(second.get(), WithMask(tile.get(), 2, false, false), Plugin(), true, true, true, false,
                              nullptr),
            1);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(Pixel(*second, x, 3)[0], x % 2 == 0 ? 0 : 255) << x;
}

namespace {

// Asks for a stop once the plug-in reports row 10.
struct StoppingSink : CFilterProgressSink {
  std::vector<std::string> texts;
  void SetRange(int, int) override {}
  void SetPos(int position) override {
    // The run's own SetPos(0) at the start does not reach the limit. The step that reports row 10
    // still goes on; the following one finds the flag set and tells the plug-in to stop.
    if (position >= 10) FilterStopFlag() = true;
  }
  void SetText(const char* text) override { texts.push_back(text); }
};

}  // namespace

TEST_F(FilterRunTest, StoppedOrFailedRunsLeaveThePictureAsItWas) {
  // Forty rows leave plenty of work after row 10, so the stop arrives in the middle of the run.
  auto picture = Solid(8, 40, 10, 20, 30);
  StoppingSink sink;
  // Passing a sink makes this a preview, the kind of run that can be stopped through the flag.
  // ApplyFilterPlugin passes none.
  EXPECT_EQ(RunFilterOnPicture(picture.get(), Invert(), Plugin(), {}, &sink), 0);
  // Rows before and after the stop are checked: even rows the plug-in had finished must not reach
  // the picture.
  for (int y : {0, 15, 39}) EXPECT_EQ(Pixel(*picture, 3, y), (std::array<uint8_t, 3>{10, 20, 30})) << y;
  ASSERT_FALSE(sink.texts.empty());
  EXPECT_EQ(sink.texts.front(), "Applying \"Frame Invert\"...");
  // The closing text is sent after a stop too, so a status line does not stay on the applying
  // message.
  EXPECT_EQ(sink.texts.back(), "Ready");

  // A filter the plug-in does not know fails.
  FilterStopFlag() = false;
  std::strcpy(records_[1].name, "No Such Filter");
  // Both the name and the index are made unknown, so the plug-in cannot find a filter by either of
  // them.
  records_[1].index = 99;
  EXPECT_EQ(ApplyFilterPlugin(picture.get(), &records_[1], Plugin(), true, true, true, false, nullptr), 0);
  EXPECT_EQ(Pixel(*picture, 3, 3), (std::array<uint8_t, 3>{10, 20, 30}));
  // No loaded plug-in: nothing runs.
  CFilterPlugin unloaded;
  EXPECT_EQ(ApplyFilterPlugin(picture.get(), Invert(), &unloaded, true, true, true, false, nullptr), 0);
}

namespace {

// A plug-in stand-in that calls every callback of the request with coordinates inside and outside.
struct CallbackProbe {
  // Static because Entry is passed as a plain function pointer and has no object in which to leave
  // its findings.
  static inline int reads = 0;
  static int Entry(int code, int, void* block) {
    if (code != kFilterListRun) return 0;
    const auto* request = static_cast<const FilterRequest*>(block);
    const uint8_t white[3] = {255, 255, 255};
    for (int x : {-1, 8, 40000, 70000}) request->pixelOps->PutPixel(x, 0, white);
    // 65537 cut down to 16 bits would be row 1, which lies inside the picture; it shows that
    // coordinates are compared at full width.
    for (int y : {-1, 4, 65536 + 1}) request->pixelOps->PutPixel(0, y, white);
    // Starts at 9 so that a GetPixel that leaves the buffer alone would give the sum 27 instead of
    // 0.
    uint8_t read[3] = {9, 9, 9};
    request->pixelOps->GetPixel(8, 0, read);
    reads = read[0] + read[1] + read[2];
    // Rows -1 and 4 lie just outside a picture of 4 rows and row 3 is the last one inside. A wrong
    // answer makes the entry return 0, which the test sees as a failed run.
    if (request->pictureOps->Row(-1) != nullptr || request->pictureOps->Row(4) != nullptr) return 0;
    if (request->pictureOps->Row(3) == nullptr || request->pixelOps->MaskValue(-3, 100) != 0) return 0;
    return 1;
  }
};

}  // namespace

TEST(FilterCallbackTest, OutOfRangeCallsAreHarmless) {
  // The mask level stretched and repeated, also for negative coordinates.
  auto mask = HalfMask(4, 2);
  EXPECT_EQ(FilterMaskLevel(mask.get(), false, 8, 4, -1, -1), 0);   // wraps to column 3 (black)
  EXPECT_EQ(FilterMaskLevel(mask.get(), false, 8, 4, -4, 0), 255);  // column 0
  // The mask is half as wide and half as high as the 8 x 4 area, so 3 * 0.5 = 1.5 is cut to 1 in
  // both directions. Coordinate 100 lands at 50, past the 4 mask columns.
  EXPECT_EQ(FilterMaskLevel(mask.get(), true, 8, 4, 3, 3), 255);    // stretched: column 1
  EXPECT_EQ(FilterMaskLevel(mask.get(), true, 8, 4, 100, 3), 0);    // beyond the picture

  auto picture = Solid(8, 4, 10, 20, 30);
  CPicture reference;
  reference.Copy(picture.get());
  // The record carries no mask and no parameters, so MaskValue has to answer 0 inside the probe.
  FilterRecord record = {};
  std::strcpy(record.name, "Probe");
  EXPECT_EQ(RunFilterEntry(picture.get(), &record, CallbackProbe::Entry, {}, nullptr), 1);
  EXPECT_EQ(CallbackProbe::reads, 0);  // black outside
  // The entry returned 1, so its result was merged; equal pixels therefore show that none of the
  // outside writes landed in the picture.
  EXPECT_TRUE(testsupport::SamePixels(*picture, reference));
}
