// The Brush Options window: the brush chosen in the tree, its size and the preview colours reaching the
// brush procedure, the paint brush and the stroke.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTreeWidgetItem>

#include <cstring>

#include "dialogs/brush_options_dlg.h"
#include "dialogs/testdata/dialog_fixture.h"
#include "dialogs/tool_window_ports.h"
#include "engine/brush_dabs.h"
#include "engine/brush_library_list.h"
#include "picture/settings.h"
#include "vyx/check_box.h"
#include "vyx/dir_tree.h"

namespace {

// The fields are copied when the message arrives, because RecordingBrush then writes its reply
// into the same message. An entry therefore shows what the sender asked for, not what the brush
// answered.
struct Received {
  int code;
  uint32_t brushId;
  int width, height, fuzziness, transparency;
  uint8_t paint[3];
};
// The log outlives a single test, since the static inside the function is shared by them all.
// SetUp empties it, and a test clears it again when only the messages of its next step should
// count.
std::vector<Received>& Log() {
  static std::vector<Received> log;
  return log;
}

// A brush that keeps every message, announces itself with a width-only shape on 54 and paints its
// preview as one dot of the painting colour.
int RecordingBrush(BrushMessage* message) {
  Received r{message->code, message->brushId, message->width, message->height, message->fuzziness, message->transparency, {}};
  std::memcpy(r.paint, message->paintColor, 3);
  Log().push_back(r);
  if (message->code == kBrushSelected || message->code == kBrushAnnounced) {
    // The reply of 12 differs from the width of 8 that the window sends on selection, so a test
    // can tell which of the two ended up in the edit box. A height that is not enabled makes the
    // brush width-only.
    message->width = message->height = 12;
    message->fuzziness = 30;
    message->transparency = 0;
    message->widthEnabled = message->fuzzinessEnabled = message->transparencyEnabled = 1;
    message->heightEnabled = message->advancedEnabled = 0;
  }
  // Only the one pixel at the message's position is painted, so the rest of the preview still
  // shows the background colour the sender filled in.
  if (message->code == kBrushPreview) message->target->SetPixel(message->x, message->y, message->paintColor);
  return 1;
}

// The brush list is given the addresses of these entries, so they need static lifetime. The
// differing ids 7 and 9 tell the log's reader which of the two brushes received a message, as both
// share one procedure.
BrushEntry gFirst{"First", 0, RecordingBrush, 7};
BrushEntry gSecond{"Second", 0, RecordingBrush, 9};
const BrushHeader kTestLibrary{0, "Test library", 1, 0, "", nullptr, nullptr, nullptr};

class BrushOptionsWindow : public dialogs_test::DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    // A library of two recording brushes after the built-in ones.
    BrushLibraryList& list = GetBrushLibraryList();
    auto library = std::make_unique<BrushLibrary>();
    library->header = &kTestLibrary;
    // The library goes in before its brushes because AddBrush takes the library's index, which is
    // the last one, size - 1, only after this push.
    list.libraries.push_back(std::move(library));
    // Read before the two brushes are added, so it is both the flat index of "First" and the brush
    // count that TearDown cuts the list back to.
    first_ = static_cast<int>(list.brushes.size());
    list.AddBrush(&gFirst, static_cast<int>(list.libraries.size()) - 1);
    list.AddBrush(&gSecond, static_cast<int>(list.libraries.size()) - 1);
    // Selected before the log is cleared, so that any message this selection causes does not count
    // in a test.
    list.SelectBrush(first_);
    Log().clear();
  }
  // The brush list outlives the fixture, so the library and both brushes are taken out again. One
  // of the removed brushes may have been current, and selecting brush 0 leaves the list on an
  // entry that still exists.
  void TearDown() override {
    BrushLibraryList& list = GetBrushLibraryList();
    list.libraries.pop_back();
    list.brushes.resize(static_cast<size_t>(first_));
    list.SelectBrush(0);
    ToolPorts() = {};
    DialogFixture::TearDown();
  }
  // Lets the 50 ms timer fire.
  static void Settle() {
    // The window's timer fires only while events are processed, so sleeping would not do. The wait
    // is three times the 50 ms delay and always runs its full length, which also gives an unwanted
    // refresh time to show up.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 150) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  // Returns copies in the order of arrival, so back() is the latest message of that code and
  // clearing the log later does not disturb the result.
  static std::vector<Received> Codes(int code) {
    std::vector<Received> found;
    for (const Received& r : Log())
      if (r.code == code) found.push_back(r);
    return found;
  }
  // The name must occur once in the whole tree, libraries and brushes alike. A failed ASSERT
  // leaves only this helper, and the calling test carries on after it.
  static void SelectBrush(const CBrushOptionsDlg& window, const char* name) {
    auto* tree = vyx_test::Control<CVyxDirTree>(window, kBrushTree);
    const QList<QTreeWidgetItem*> items = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(items.size(), 1);
    tree->setCurrentItem(items[0]);
  }
  int first_ = 0;
};

TEST_F(BrushOptionsWindow, ChosenBrushAndItsSizeReachTheProcedureThePaintBrushAndTheStroke) {
  CBrushOptionsDlg window(nullptr);
  window.show();
  Settle();
  SelectBrush(window, "Second");
  EXPECT_EQ(GetBrushLibraryList().current, first_ + 1);
  ASSERT_FALSE(Codes(kBrushSelected).empty());
  EXPECT_EQ(Codes(kBrushSelected).back().brushId, 9u);
  EXPECT_EQ(Codes(kBrushSelected).back().width, 8);  // the window's presets
  // 12 and 30 come from the brush's reply, which has replaced the 8 the window sent a moment
  // before.
  EXPECT_EQ(Number(window, kBrushWidth), 12);
  EXPECT_EQ(Number(window, kBrushFuzziness), 30);
  EXPECT_FALSE(window.GetDlgItem(kBrushHeight)->isEnabled());
  EXPECT_FALSE(window.GetDlgItem(kBrushAdvancedButton)->isEnabled());
  Log().clear();
  // A burst of edits gives one refresh; the height follows the width for a width-only brush.
  Type(window, kBrushWidth, "20");
  Settle();
  ASSERT_EQ(Codes(kBrushSettingsChanged).size(), 1u);
  const Received settings = Codes(kBrushSettingsChanged)[0];
  EXPECT_EQ(settings.width, 20);
  EXPECT_EQ(settings.height, 20);
  EXPECT_EQ(settings.fuzziness, 30);
  EXPECT_EQ(GetCurrentPaintBrush().GetWidth(), 20);
  EXPECT_EQ(GetCurrentPaintBrush().GetHeight(), 20);
  // The stroke reaches the chosen brush with its size.
  CPicture canvas;
  canvas.Create(40, 40);
  // No brush is named here: the segment goes to the list's current brush, and the size checked
  // below is the one the refresh left behind.
  GetBrushLibraryList().SendSegment(5, 5, 30, 30, 1);
  ASSERT_EQ(Codes(kBrushSegment).size(), 1u);
  EXPECT_EQ(Codes(kBrushSegment)[0].brushId, 9u);
  EXPECT_EQ(Codes(kBrushSegment)[0].width, 20);
  SavePicture(window, "brush_options_window");
}

// Values outside a range are replaced by its nearest end: 0 becomes 1, 250 percent becomes 100 and
// 99999 becomes 32000.
TEST_F(BrushOptionsWindow, TypedSizesAreHeldToTheirRanges) {
  CBrushOptionsDlg window(nullptr);
  window.show();
  Settle();
  Type(window, kBrushWidth, "0");
  Settle();
  EXPECT_EQ(Number(window, kBrushWidth), 1);
  Type(window, kBrushFuzziness, "250");
  Settle();
  EXPECT_EQ(Number(window, kBrushFuzziness), 100);
  Type(window, kBrushHeight, "99999");
  Settle();
  EXPECT_EQ(Number(window, kBrushHeight), 32000);
  // The message holds the limited height too, so the brush is told the same value that the edit
  // box shows.
  EXPECT_EQ(GetBrushLibraryList().message.height, 32000);
  Type(window, kBrushHeight, "16");
  Type(window, kBrushWidth, "16");
  Settle();
}

TEST_F(BrushOptionsWindow, PreviewColoursFollowTheModeAndAnUnchangedModeSendsNothing) {
  // Written before the window is made, because the window takes its starting mode from the
  // settings.
  WriteSettingInt(kBrushOptionsSection, "ColorMode", 1);
  CBrushOptionsDlg window(nullptr);
  window.show();
  Settle();
  Type(window, kBrushWidth, "9");
  Type(window, kBrushHeight, "9");
  Settle();
  const CPicture& preview = window.Preview();
  uint8_t centre[3], corner[3];
  // The preview is 9 by 9, so its middle pixel is 9 / 2 = 4 on both axes, where the recording
  // brush puts its dot.
  preview.GetPixel(4, 4, centre);
  preview.GetPixel(0, 0, corner);
  EXPECT_EQ(centre[0], 255);  // white on black
  EXPECT_EQ(corner[0], 0);
  Log().clear();
  // This radio is already the chosen one, so the refresh finds no value that differs from the last
  // and sends nothing.
  Click(window, kBrushWhiteOnBlack);
  Settle();
  EXPECT_TRUE(Codes(kBrushSettingsChanged).empty());
  Click(window, kBrushBlackOnWhite);
  Settle();
  ASSERT_EQ(Codes(kBrushPreview).size(), 1u);
  EXPECT_EQ(Codes(kBrushPreview)[0].paint[0], 0);
  preview.GetPixel(0, 0, corner);
  EXPECT_EQ(corner[0], 255);
  EXPECT_EQ(ReadSettingInt(kBrushOptionsSection, "ColorMode", -1), 0);
  // The grow key reshapes at once.
  Log().clear();
  // There is no Settle here on purpose: the messages must be in the log when GrowBrush returns,
  // with 9 + 1 = 10 on both sides.
  window.GrowBrush(1);
  ASSERT_EQ(Codes(kBrushSettingsChanged).size(), 1u);
  EXPECT_EQ(Codes(kBrushSettingsChanged)[0].width, 10);
  EXPECT_EQ(Codes(kBrushSettingsChanged)[0].height, 10);
}

TEST_F(BrushOptionsWindow, BuiltInBrushSetsItsShapeAndPaintsItsPreview) {
  CBrushOptionsDlg window(nullptr);
  window.show();
  Settle();
  SelectBrush(window, "Fuzzy 8x8");
  Settle();
  EXPECT_EQ(Number(window, kBrushWidth), 8);
  EXPECT_EQ(Number(window, kBrushHeight), 8);
  EXPECT_EQ(Number(window, kBrushFuzziness), 100);
  EXPECT_EQ(Number(window, kBrushTransparency), 0);
  EXPECT_FALSE(window.GetDlgItem(kBrushAdvancedButton)->isEnabled());
  EXPECT_EQ(GetCurrentPaintBrush().GetWidth(), 8);
  // The window counts fuzziness in percent and the paint brush as a fraction, so 100 becomes 1.0.
  EXPECT_FLOAT_EQ(GetCurrentPaintBrush().GetFuzziness(), 1.0f);
  // White on black: the soft dab is brightest at the centre, black at the corner.
  const CPicture& preview = window.Preview();
  ASSERT_EQ(preview.GetWidth(), 8);
  uint8_t centre[3], corner[3];
  preview.GetPixel(4, 4, centre);
  preview.GetPixel(0, 0, corner);
  EXPECT_GT(centre[0], 100);
  EXPECT_EQ(corner[0], 0);
}

// A library item carries the value 10, below the 100 where brush items start, so choosing it must
// neither send a message nor change the current brush.
TEST_F(BrushOptionsWindow, LibraryItemsChangeNothing) {
  CBrushOptionsDlg window(nullptr);
  window.show();
  Settle();
  Log().clear();
  SelectBrush(window, "Test library");
  Settle();
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(GetBrushLibraryList().current, first_);
}

// Libraries in the host's order, each with the closed library picture that turns to the open one while
// the library is open, and their brushes in table order.
TEST_F(BrushOptionsWindow, TreeKeepsTheHostsOrderAndShowsTheLibraryPictures) {
  SetProgramTgaLoader([](int id) -> std::unique_ptr<CPicture> {
    if (id != kBrushLibraryPicture && id != kBrushLibraryPicture + 1) return nullptr;
    auto picture = std::make_unique<CPicture>();
    picture->Create(16, 16);
    // The third byte is red, which the checks below read back: 200 marks the closed picture and 40
    // the open one.
    const uint8_t colour[3] = {0, 0, static_cast<uint8_t>(id == kBrushLibraryPicture ? 200 : 40)};
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) picture->SetPixel(x, y, colour);
    return picture;
  });
  CBrushOptionsDlg window(nullptr);
  window.show();
  Settle();
  // The loader is global, so it is removed before the first ASSERT that could leave the test
  // early.
  SetProgramTgaLoader(nullptr);
  auto* tree = vyx_test::Control<CVyxDirTree>(window, kBrushTree);
  const BrushLibraryList& list = GetBrushLibraryList();
  ASSERT_EQ(tree->topLevelItemCount(), static_cast<int>(list.libraries.size()));
  ASSERT_GE(list.libraries.size(), 3u) << "the built-in libraries and the test library";
  const auto red = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage().pixelColor(8, 8).red(); };
  // Runs on across the libraries instead of restarting in each: if the first holds 3 brushes, the
  // first brush of the second has the value 100 + 3 = 103.
  int flat = 0;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) {
    QTreeWidgetItem* library = tree->topLevelItem(i);
    EXPECT_EQ(library->text(0).toStdString(), list.libraries[static_cast<size_t>(i)]->header->name);
    ASSERT_FALSE(library->icon(0).isNull()) << i;
    EXPECT_EQ(red(library->icon(0)), 200);
    library->setExpanded(true);
    EXPECT_EQ(red(library->icon(0)), 40) << "the open library's picture";
    library->setExpanded(false);
    EXPECT_EQ(red(library->icon(0)), 200);
    for (int b = 0; b < library->childCount(); ++b, ++flat) {
      EXPECT_EQ(library->child(b)->text(0).toStdString(), list.brushes[static_cast<size_t>(flat)]->name);
      EXPECT_EQ(tree->GetItemKind(library->child(b)), kBrushItemBase + flat);
    }
  }
  // The loops only visit what the tree holds, so this count is what catches brushes missing from
  // its end.
  EXPECT_EQ(flat, static_cast<int>(list.brushes.size()));
}

// The grow and shrink keys act on the paint brush before the window was ever shown; showing it then shows
// the brush as the keys left it.
TEST_F(BrushOptionsWindow, GrowingBeforeTheWindowIsFirstShownReshapesThePaintBrush) {
  // Four different numbers, so that a mixed-up field would show in the checks below.
  GetCurrentPaintBrush().SetShape(16, 10, 29, 7);
  CBrushOptionsDlg window(nullptr);
  ASSERT_EQ(window.GetDlgItem(kBrushWidth), nullptr) << "the controls are made when the window is first shown";
  window.GrowBrush(1);
  EXPECT_EQ(GetCurrentPaintBrush().GetWidth(), 17);
  EXPECT_EQ(GetCurrentPaintBrush().GetHeight(), 11);
  ASSERT_EQ(Codes(kBrushSettingsChanged).size(), 1u) << "the brush hears of it at once";
  const Received told = Codes(kBrushSettingsChanged)[0];
  EXPECT_EQ(told.width, 17);
  EXPECT_EQ(told.height, 11);
  EXPECT_EQ(told.fuzziness, 29);
  EXPECT_EQ(told.transparency, 7);
  ASSERT_EQ(Codes(kBrushPreview).size(), 1u);
  EXPECT_EQ(window.Preview().GetWidth(), 17);
  // Two steps down from 17 by 11 give 15 by 9.
  window.GrowBrush(-1);
  window.GrowBrush(-1);
  EXPECT_EQ(GetCurrentPaintBrush().GetWidth(), 15);
  EXPECT_EQ(GetCurrentPaintBrush().GetHeight(), 9);
  // Never below one pixel.
  GetCurrentPaintBrush().SetShape(1, 1, 0, 0);
  window.GrowBrush(-1);
  EXPECT_EQ(GetCurrentPaintBrush().GetWidth(), 1);
  // Puts back the shape the keys had reached, since the one-pixel check replaced it. The window
  // must then open with these values and leave the brush unchanged.
  GetCurrentPaintBrush().SetShape(15, 9, 29, 7);
  window.show();
  Settle();
  EXPECT_EQ(Number(window, kBrushWidth), 15);
  EXPECT_EQ(Number(window, kBrushHeight), 9);
  EXPECT_EQ(Number(window, kBrushFuzziness), 29);
  EXPECT_EQ(Number(window, kBrushTransparency), 7);
  EXPECT_EQ(GetCurrentPaintBrush().GetWidth(), 15);
}

}  // namespace
