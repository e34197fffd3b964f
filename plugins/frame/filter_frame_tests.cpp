// The frame's definition and run-time helpers in this program, and its exported entries through the built
// test plug-in, driven by a small host harness.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "picture/picture.h"
#include "platform/dynamic_library.h"
#include "plugins/frame/filter_frame.h"
#include "plugins/frame/filter_host_harness.h"
#include "plugins/frame/filter_table.h"
#include "plugins/frame/run_helpers.h"
#include "testsupport/picture_fixtures.h"

namespace {

int RunNothing(const FilterParams*) { return 1; }
int SetUpNothing(int) { return 1; }
int RegisterNothing() { return 1; }

}  // namespace

// The header only declares this object, so a program that links the frame directly has to define
// it, outside the unnamed namespace so the linker can find it. The name given here is the family
// each record registered by these tests carries.
const FilterPluginIdentity kFilterPluginIdentity = {"Frame Helpers", 1.0, RegisterNothing};

namespace {

// A fresh table holding one record, current for the definition helpers.
class FrameHelpers : public ::testing::Test {
 protected:
  // The table outlives a test, so it is emptied first and the record count starts from one.
  // record_ points into the table's vector, so another successful RegisterFilter could move the
  // records and leave it dangling; the one later registration in these tests is a refused one.
  void SetUp() override {
    FilterTable().Clear();
    ASSERT_EQ(RegisterFilter("Helper", RunNothing, SetUpNothing, 0), 1);
    record_ = FilterTable().Current();
  }
  void TearDown() override { FilterTable().Clear(); }

  // Parameters as the host hands them: every slot's value, and the declared highest index.
  FilterParams Params(int32_t parameterCount, int32_t optionCount) {
    // Twelve elements, indices 0 to 11, one more than the slots. Index 11 holds 110 and 11, so a
    // reader that let slot 11 through would answer those numbers instead of 0.
    values_.assign(kFilterLastSlot + 2, 0.0f);
    options_.assign(kFilterLastSlot + 2, 0);
    for (int i = 0; i <= kFilterLastSlot + 1; ++i) {
      values_[i] = static_cast<float>(i * 10);
      options_[i] = static_cast<int16_t>(i);
    }
    FilterParams params{};
    params.parameterCount = parameterCount;
    params.optionCount = optionCount;
    params.values = values_.data();
    params.options = options_.data();
    // The readers see the very record the definition helpers wrote to, so texts set with
    // DefineParameter reach them. The value pointers belong to the fixture, and frame stays 0
    // unless a test sets it.
    params.record = record_;
    return params;
  }

  FilterRecord* record_ = nullptr;
  std::vector<float> values_;
  std::vector<int16_t> options_;
};

TEST_F(FrameHelpers, RegistrationClearsEverySlot) {
  EXPECT_STREQ(record_->name, "Helper");
  EXPECT_STREQ(record_->family, "Frame Helpers");
  // The count holds the highest slot index, not the number of slots: 10 stands for the eleven
  // slots 0 to 10.
  EXPECT_EQ(record_->parameterCount, 10);
  EXPECT_EQ(record_->optionCount, 10);
  for (int i = 0; i <= kFilterLastSlot; ++i) {
    EXPECT_STREQ(record_->parameters[i].name, "");
    // An untouched option is told apart by -1, because 0 is a value a plug-in may define itself.
    EXPECT_EQ(record_->options[i].value, -1);
    EXPECT_EQ(record_->options[i].group, 1);
  }
  EXPECT_EQ(record_->mask->mask, nullptr);
  EXPECT_STREQ(record_->helpPage, "");
}

TEST_F(FrameHelpers, DefinitionsOutsideTheSlotsAreRefused) {
  EXPECT_EQ(DefineParameter(11, "Too far", "1", "0", 0, nullptr), 0);
  EXPECT_EQ(DefineParameter(-1, "Too near", "1", "0", 0, nullptr), 0);
  EXPECT_EQ(DefineOption(11, "Too far", 1, 1), 0);
  EXPECT_EQ(DefineParameter(3, "Size", "12", "0", 5, nullptr), 1);
  // Neither the refused nor the accepted definitions move the count; it is fixed at registration.
  EXPECT_EQ(record_->parameterCount, 10);
  EXPECT_STREQ(record_->parameters[3].value, "12");
  EXPECT_EQ(record_->parameters[3].kind, 5);
  EXPECT_EQ(DefineOption(4, "Flag", 1, 2), 1);
  EXPECT_EQ(record_->options[4].group, 2);
}

TEST_F(FrameHelpers, TextsThatDoNotFitAreRefusedWhole) {
  // With its closing zero this text fills the field exactly; one more character leaves no room for
  // the zero.
  const std::string fits(kFilterTextSize - 1, 'p');
  const std::string tooLong(kFilterTextSize, 'p');
  EXPECT_EQ(DefineParameter(2, "Path", fits.c_str(), "0", 2, nullptr), 1);
  EXPECT_EQ(DefineParameter(2, "Path", tooLong.c_str(), "0", 2, nullptr), 0);
  // The refused text must leave the earlier value whole, so the length has to be checked before
  // anything is written.
  EXPECT_EQ(std::string(record_->parameters[2].value), fits);
  EXPECT_EQ(DefineOption(1, tooLong.c_str(), 1, 1), 0);
  // Page and topic are taken or refused together: with the page too long, topic 9 must not be
  // stored either.
  SetHelpPage(tooLong.c_str(), 9);
  EXPECT_STREQ(record_->helpPage, "");
  EXPECT_EQ(record_->helpTopic, 0);
  // A refused registration adds no record, so the count stays 1 and record_ stays usable.
  EXPECT_EQ(RegisterFilter(tooLong.c_str(), RunNothing, SetUpNothing, 0), 0);
  EXPECT_EQ(FilterTable().Count(), 1);
}

TEST_F(FrameHelpers, ColorParameterClampsAndAnimates) {
  // The text gives red, green, blue, while the bytes come out blue first. Red 300 is held to 255
  // and green -5 to 0, so the result is 128, 0, 255.
  DefineParameter(1, "Color", "300 -5 128", "0 0 0", 1, nullptr);
  DefineParameter(2, "Moving", "10 20 30", "5 -5 1", 1, nullptr);
  FilterParams params = Params(10, 10);
  uint8_t bgr[3];
  ASSERT_EQ(GetColorParameter(&params, 1, bgr, 1), 1);
  EXPECT_EQ(bgr[0], 128);
  EXPECT_EQ(bgr[1], 0);
  EXPECT_EQ(bgr[2], 255);
  // Each channel moves by frame times its step: red 10 + 3 * 5 = 25, green 20 - 3 * 5 = 5, blue 30
  // + 3 * 1 = 33. With animate 0 the steps are ignored and red stays 10.
  params.frame = 3;
  ASSERT_EQ(GetColorParameter(&params, 2, bgr, 1), 1);
  EXPECT_EQ(bgr[2], 25);
  EXPECT_EQ(bgr[1], 5);
  EXPECT_EQ(bgr[0], 33);
  ASSERT_EQ(GetColorParameter(&params, 2, bgr, 0), 1);
  EXPECT_EQ(bgr[2], 10);
  EXPECT_EQ(GetColorParameter(&params, -1, bgr, 0), 0);
}

// A host that declares more slots than exist is held to the eleven slots; a lower count hides the rest.
TEST_F(FrameHelpers, DeclaredCountsAreClampedToTheSlots) {
  DefineParameter(10, "Last", "7", "0", 0, nullptr);
  uint8_t bgr[3];
  FilterParams params = Params(500, 500);
  EXPECT_EQ(ParameterValue(&params, 10), 100.0f);
  EXPECT_EQ(ParameterValue(&params, 11), 0.0f);
  EXPECT_EQ(OptionValue(&params, 10), 10);
  EXPECT_EQ(OptionValue(&params, 11), 0);
  EXPECT_EQ(GetColorParameter(&params, 11, bgr, 0), 0);
  // The declared count is itself a readable slot: 4 admits slot 4 and hides slot 5, although the
  // array holds 50 there. Option slot 3 is hidden the same way by a count of 2.
  params = Params(4, 2);
  EXPECT_EQ(ParameterValue(&params, 4), 40.0f);
  EXPECT_EQ(ParameterValue(&params, 5), 0.0f);
  EXPECT_EQ(OptionValue(&params, 3), 0);
  params = Params(-7, -7);
  EXPECT_EQ(ParameterValue(&params, 0), 0.0f);
  EXPECT_EQ(OptionValue(&params, 0), 0);
}

TEST_F(FrameHelpers, ParameterTextThatDoesNotFitIsRefused) {
  DefineParameter(2, "Path", "/tmp/picture.bmp", "0", 2, nullptr);
  FilterParams params = Params(10, 10);
  char text[64];
  // Sixteen characters and the closing zero make the answer 17.
  EXPECT_EQ(GetParameterText(&params, 2, text, sizeof text), 17);
  EXPECT_STREQ(text, "/tmp/picture.bmp");
  // The buffer starts out filled, so an empty string afterwards shows that the refusal wrote the
  // zero itself and did not leave old text or a cut path behind.
  char small[8] = "xxxxxxx";
  EXPECT_EQ(GetParameterText(&params, 2, small, sizeof small), 0);
  EXPECT_STREQ(small, "");
  // A host whose field lacks its closing zero is read up to the field's end, never past it.
  std::memset(record_->parameters[2].value, 'a', kFilterTextSize);
  std::vector<char> large(kFilterTextSize + 1);
  // Without a zero in the field the text is kFilterTextSize characters long and needs one byte
  // more for the zero that the copy adds. This buffer just fits; the next call offers one byte
  // less and is refused.
  EXPECT_EQ(GetParameterText(&params, 2, large.data(), large.size()), kFilterTextSize + 1);
  EXPECT_EQ(GetParameterText(&params, 2, large.data(), kFilterTextSize), 0);
}

// ---- The built test plug-in, driven as a host drives it. ----

constexpr int kWidth = 13;
// Twelve rows are enough for a progress step at 0 and a second one at 10, which the run and stop
// tests both count on.
constexpr int kHeight = 12;

// The host callbacks of the shared harness, which record steps and texts.
using Harness = filterhost::HostState;

// Reaches the plug-in through its two exported entries alone, not through this program's
// FilterTable(). SetUp loads the library but registers nothing, so a test calls List() before it
// needs records.
class FramePlugin : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(library_.Open(std::string(ORVEX_TEST_ADDON_DIR) + "/frame_test_filters.rpf")) << library_.Error();
    identify_ = library_.GetFunction<BrelixPluginEntryProc>("Brelix_Plugin_Entry");
    filters_ = library_.GetFunction<RipploFilterEntryProc>("Ripplo_Filter_Plugin_Entry");
    ASSERT_TRUE(identify_ && filters_);
    ASSERT_TRUE(testsupport::FillPattern(source_, kWidth, kHeight, false));
    // The harness keeps its state in static members shared by all tests, so pictures and logs are
    // set anew here. A stopAt of -1 matches no row, which lets runs finish.
    Harness::source = &source_;
    Harness::destination = &destination_;
    Harness::steps.clear();
    Harness::texts.clear();
    Harness::stopAt = -1;
  }
  void TearDown() override { filters_(kFilterListFree, 0, nullptr); }

  // Registering has to come before filling, as the fill hands out what registering built. The
  // returned list points at records the plug-in owns, so use it only until the next register or
  // free call.
  FilterList List() {
    FilterList list{};
    FilterList* pointer = &list;
    EXPECT_EQ(filters_(kFilterListRegister, 0, nullptr), 1);
    EXPECT_EQ(filters_(kFilterListFill, 0, &pointer), 1);
    return list;
  }

  // Runs a filter as the host does: a copy of the record, every slot's value parsed with "%f".
  int Run(const FilterRecord& original, uint32_t index, FilterRecord* copy = nullptr) {
    // Copying the record copies only its slot pointers. They are redirected to local arrays so
    // that a run works on the copies and the plug-in's own definitions keep their defaults.
    FilterRecord record = original;
    std::vector<FilterParameter> parameters(original.parameters, original.parameters + kFilterLastSlot + 1);
    std::vector<FilterOption> options(original.options, original.options + kFilterLastSlot + 1);
    record.parameters = parameters.data();
    record.options = options.data();
    // Only the name is taken from copy; slots and values still come from original. This lets a
    // test ask for one name with another index.
    if (copy) std::memcpy(record.name, copy->name, sizeof record.name);
    float values[kFilterLastSlot + 2] = {};
    int16_t optionValues[kFilterLastSlot + 2] = {};
    for (int i = 0; i <= kFilterLastSlot; ++i) {
      // The scan stops at the first number, so "255 0 0" gives 255, and a text without a number
      // leaves the 0 set above.
      std::sscanf(parameters[i].value, "%f", &values[i]);
      optionValues[i] = options[i].value;
    }
    // Runs after the defaults are loaded, so its changes win. They reach the option values only;
    // the record copy keeps its defaults.
    if (tweakOptions_) tweakOptions_(optionValues);
    // Starting from the source lets a test recognise rows the filter did not reach.
    destination_.Copy(&source_);
    FilterParams params{0, 0, kWidth, kHeight, 0, kFilterLastSlot, kFilterLastSlot, values, optionValues, &record};
    FilterRun run{index, &params, &record};
    const FilterPixelOps pixelOps = {Harness::PutPixel,  Harness::GetPixel,  Harness::MaskValue,
                                     Harness::SetValue, Harness::GetSource, Harness::GetDestination};
    const FilterPictureOps pictureOps = {Harness::Width, Harness::Height, Harness::Row, nullptr, &source_,
                                         &destination_};
    const ProgressOps progress = {Harness::SetRange, Harness::Step, Harness::Text, nullptr};
    const FilterMessageBoxProc messageBox = Harness::MessageBox;
    FilterRequest request{&run, &pixelOps, &pictureOps, &progress, &messageBox, kFilterRunApply};
    const int result = filters_(kFilterListRun, 0, &request);
    // The plug-in may correct the index inside the run block, so it is read back after the call.
    lastIndex_ = run.index;
    return result;
  }

  platform::DynamicLibrary library_;
  BrelixPluginEntryProc identify_ = nullptr;
  RipploFilterEntryProc filters_ = nullptr;
  CPicture source_;
  CPicture destination_;
  uint32_t lastIndex_ = 0;
  // A plain function pointer, so only a lambda without captures fits. Once set it applies to every
  // later Run of the same test.
  void (*tweakOptions_)(int16_t*) = nullptr;
};

TEST_F(FramePlugin, IdentifiesItselfAndListsTheHost) {
  char text[kPluginIdentifySize];
  // Filling the buffer first means the comparison succeeds only if the plug-in writes its own
  // closing zero.
  std::memset(text, 'x', sizeof text);
  ASSERT_EQ(identify_(1, 0, text), 1);
  EXPECT_STREQ(text, RIPPLO_PLUGIN_IDENTITY);
  const PluginInfo* info = nullptr;
  ASSERT_EQ(identify_(2, 0, &info), 1);
  ASSERT_NE(info, nullptr);
  EXPECT_STREQ(info->name, "Frame Test Filters");
  EXPECT_EQ(info->hostIds[0], 1u);
  EXPECT_EQ(info->hostIds[1], 0u);
  EXPECT_STREQ(info->extension->kind, "Ripplo Plug-ins Extension");
  EXPECT_EQ(info->words[1], 48u);
  EXPECT_EQ(info->otherEntry, nullptr);
  // The filter entry named in the info is the same function as the exported one, so a host may
  // take either way to it.
  EXPECT_EQ(info->filterEntry, filters_);
  EXPECT_EQ(identify_(5, 0, text), 0);
}

TEST_F(FramePlugin, ListsItsFiltersWithTheirDefinitions) {
  const FilterList list = List();
  ASSERT_EQ(list.count, 2);
  EXPECT_STREQ(list.records[0].name, "Frame Invert");
  EXPECT_STREQ(list.records[1].name, "Frame Tint");
  EXPECT_STREQ(list.records[1].family, "Frame Test Filters");
  EXPECT_EQ(list.records[1].index, 1u);
  EXPECT_STREQ(list.records[1].helpPage, "plug-ins/frametest/tint.htm");
  EXPECT_EQ(list.records[1].helpTopic, 2);
  EXPECT_STREQ(list.records[1].parameters[2].value, "255 0 0");
  EXPECT_EQ(list.records[1].parameters[3].kind, 2);
  EXPECT_EQ(list.records[1].options[2].value, 0);
  EXPECT_EQ(list.records[1].options[4].group, 2);
  EXPECT_EQ(list.records[0].options[1].value, -1);
  // Registering again rebuilds the same list.
  const FilterList again = List();
  EXPECT_EQ(again.count, 2);
}

TEST_F(FramePlugin, RunsAFilterIntoTheDestination) {
  const FilterList list = List();
  ASSERT_EQ(Run(list.records[0], 0), 1);
  for (int y = 0; y < kHeight; ++y)
    for (int i = 0; i < 3 * kWidth; ++i) ASSERT_EQ(destination_.GetRow(y)[i], 255 - source_.GetRow(y)[i]);
  EXPECT_EQ(Harness::steps, (std::vector<int>{0, 10}));
}

TEST_F(FramePlugin, ParametersAndOptionsReachTheFilter) {
  const FilterList list = List();
  ASSERT_EQ(Run(list.records[1], 1), 1);
  const uint8_t* pixel = destination_.GetRow(3) + 3 * 4;
  const uint8_t* old = source_.GetRow(3) + 3 * 4;
  // Red moves halfway to 255 and blue halfway to 0, in whole numbers: an old red of 100 gives 100
  // + 155 * 50 / 100 = 177, an old blue of 101 gives 101 - 50 = 51.
  EXPECT_EQ(pixel[2], old[2] + (255 - old[2]) * 50 / 100);
  EXPECT_EQ(pixel[0], old[0] - old[0] * 50 / 100);
  // Checked before the second run because Run does not clear the texts, which would then hold
  // those of both runs.
  EXPECT_EQ(Harness::texts, (std::vector<std::string>{"Tinting picture..."}));
  // The record copy still says 0 for option 2, so the changed picture shows that the filter
  // follows the host's option values and not the record's defaults.
  tweakOptions_ = [](int16_t* options) {
    options[1] = 0;
    options[2] = 1;
    options[4] = 1;
  };
  ASSERT_EQ(Run(list.records[1], 1), 1);
  pixel = destination_.GetRow(3) + 3 * 4;
  EXPECT_EQ(pixel[2], old[2]);
  EXPECT_EQ(pixel[1], 0);
}

TEST_F(FramePlugin, FindsTheFilterByNameAndCorrectsTheIndex) {
  const FilterList list = List();
  FilterRecord named = list.records[0];
  // Index 1 belongs to "Frame Tint" but the name asks for "Frame Invert". The name decides, and
  // the run block comes back with index 0; an index past the table, such as 57, ends the same way.
  ASSERT_EQ(Run(list.records[0], 1, &named), 1);
  EXPECT_EQ(lastIndex_, 0u);
  EXPECT_EQ(Run(list.records[0], 57, &named), 1);
  EXPECT_EQ(lastIndex_, 0u);
  std::strcpy(named.name, "No Such Filter");
  // An index that exists does not help when no record has the name: nothing runs and the answer is
  // 0.
  EXPECT_EQ(Run(list.records[0], 0, &named), 0);
}

TEST_F(FramePlugin, StopsWhenStepAnswersZero) {
  const FilterList list = List();
  Harness::stopAt = 10;
  EXPECT_EQ(Run(list.records[0], 0), 0);
  // An inverted byte can never equal its source, since 255 - v = v has no whole solution, so
  // equality proves row 10 was not written.
  EXPECT_EQ(destination_.GetRow(10)[0], source_.GetRow(10)[0]);
}

TEST_F(FramePlugin, RunsNothingWithoutATableAndFreesTwice) {
  // Nothing has been registered yet, so this frees a table that was never built, which must still
  // answer 1.
  EXPECT_EQ(filters_(kFilterListFree, 0, nullptr), 1);
  FilterRecord record{};
  std::strcpy(record.name, "Frame Invert");
  // Run copies eleven slots from these pointers, so a hand-made record needs real arrays even
  // though the plug-in is expected to refuse it.
  FilterParameter parameters[kFilterLastSlot + 1] = {};
  FilterOption options[kFilterLastSlot + 1] = {};
  record.parameters = parameters;
  record.options = options;
  EXPECT_EQ(Run(record, 0), 0);
  List();
  EXPECT_EQ(filters_(kFilterListFree, 0, nullptr), 1);
  EXPECT_EQ(filters_(kFilterListFree, 0, nullptr), 1);
  EXPECT_EQ(filters_(9, 0, nullptr), 0);
}


// The run helpers: the rectangle clip against a 640 x 480 source, and numbers that never convert unsafely.
TEST(RunHelpers, ClipRectAndSafeTruncation) {
  CPicture source;
  ASSERT_TRUE(source.Create(640, 480));
  Harness::source = &source;
  const FilterPictureOps pictureOps = {Harness::Width, Harness::Height, Harness::Row, nullptr, &source, &source};
  FilterRequest request{nullptr, nullptr, &pictureOps, nullptr, nullptr, kFilterRunApply};
  // ClipRect is given no request and takes the picture's size from the current block. Only the
  // picture callbacks are needed for that, so the request's other parts stay null.
  FilterTable().SetCurrentBlock(&request);
  struct Case {
    int left, top, right, bottom;
    int result;
    int clippedLeft, clippedRight;
  };
  // The first two lie wholly right or left of the picture and are refused. The third is cut to
  // 0..640, and the fourth has its swapped edges put in order. The last starts exactly at the
  // width and is accepted as the empty span 640..640, so a caller must cope with a rectangle of no
  // width.
  for (const Case& c : {Case{700, 0, 800, 10, 0, 0, 0}, Case{-5, 0, -1, 10, 0, 0, 0}, Case{-5, 0, 5000, 10, 1, 0, 640},
                        Case{300, 10, 20, 0, 1, 20, 300}, Case{640, 0, 700, 10, 1, 640, 640}}) {
    int left = c.left, top = c.top, right = c.right, bottom = c.bottom;
    EXPECT_EQ(ClipRect(&left, &top, &right, &bottom), c.result) << c.left;
    if (c.result) {
      EXPECT_EQ(left, c.clippedLeft);
      EXPECT_EQ(right, c.clippedRight);
      EXPECT_LE(top, bottom);
    }
  }
  // The request is a local of this test, so the table must let go of it before it goes out of
  // scope.
  FilterTable().SetCurrentBlock(nullptr);
  EXPECT_EQ(TruncateSafely(-2.9), -2);
  EXPECT_EQ(TruncateSafely(std::nan("")), 0);
  // Infinity gives 0 like a NaN, while a finite number that is too large is held to a thousand
  // million of its sign. Converting such values to int directly would be undefined behaviour.
  EXPECT_EQ(TruncateSafely(HUGE_VAL), 0);
  EXPECT_EQ(TruncateSafely(1e300), 1000000000);
  EXPECT_EQ(TruncateSafely(-1e300), -1000000000);
}

}  // namespace
