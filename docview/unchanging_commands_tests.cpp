// Commands that change nothing leave the history as it was. In a picture and in a composition, each command
// of the tables below runs once at a full history (which has already let a step go) and once with a step to
// redo: each time neither the document nor Undo, Redo and the oldest step change, so that Redo still gives
// back the step undone and every step the history held can still be undone.
#include <gtest/gtest.h>

#include <QApplication>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "docview/child_frame.h"
#include "docview/docview_test_support.h"
#include "docview/picture_canvas.h"
#include "docview/picture_command_ids.h"
#include "docview/picture_dialog_ports.h"
#include "docview/picture_document.h"
#include "docview/picture_form.h"
#include "docview/sprite_command_ids.h"
#include "docview/tool_engine.h"
#include "engine/brush_dabs.h"
#include "engine/paint_host.h"
#include "engine/tool_state.h"
#include "picture/composition.h"
#include "picture/options.h"
#include "picture/sprite.h"
#include "picture/sprite_test_support.h"
#include "platform/clipboard.h"
#include "vyx/testdata/qt_application.h"

namespace {

// Small, so that four recorded steps already overflow the history and push the oldest one out.
constexpr int kLevels = 3;
// Width and height are the same, so that a quarter turn keeps the picture's size.
constexpr int kSide = 10;

// Where the history of the document's mode stands.
struct HistoryMarks {
  int place = 0;
  bool canUndo = false;
  bool canRedo = false;
  // Tells a wrongly recorded step at a full history, where the other marks stay alike: place is 3
  // before and after it, Undo acts and Redo does not. Only this count goes up.
  uint64_t recorded = 0;
  bool operator==(const HistoryMarks&) const = default;
};

// What the document shows: the picture's (or the composite's) size and bytes, and each sprite's box and
// pixels.
std::vector<int> Shown(COrvexKyPictureDoc& document) {
  // Everything goes into one flat list. The sizes stand before the bytes, so that a 2 x 3 and a 3
  // x 2 picture with the same bytes still differ.
  std::vector<int> shown;
  const auto add = [&shown](const CPicture& picture) {
    shown.push_back(picture.GetWidth());
    shown.push_back(picture.GetHeight());
    for (int y = 0; y < picture.GetHeight(); ++y) {
      shown.insert(shown.end(), picture.GetRow(y), picture.GetRow(y) + picture.GetWidth() * 3);
      if (picture.HasAlpha())
        shown.insert(shown.end(), picture.GetAlphaRow(y), picture.GetAlphaRow(y) + picture.GetWidth());
    }
  };
  if (!document.IsCompositionMode()) {
    add(*document.GetPicture());
    return shown;
  }
  const CComposition& composition = *document.GetComposition();
  add(composition);
  // The sprites are added one by one besides the composite, so that a change hidden under another
  // sprite is seen too.
  for (const CSprite* sprite : composition.GetSprites()) {
    const SpriteRect box = sprite->GetBounds();
    shown.insert(shown.end(), {box.left, box.top, box.right, box.bottom});
    add(*sprite);
  }
  return shown;
}

// The helpers are public: the rows of the tables reach them through the fixture.
class UnchangingCommandsTest : public ::testing::Test {
 public:
  void SetUp() override {
    TestApplication();
    platform::InstallClipboardBackend(&clipboard_);
    // The colours are read at each call, so a row can set foreground_ or background_ just before
    // its command.
    ToolHost().foreground = [this] { return foreground_; };
    ToolHost().background = [] { return std::array<uint8_t, 3>{255, 255, 255}; };
    DocPorts().backgroundColor = [this] { return background_; };
    GetCurrentPaintBrush().SetShape(5, 5, 100, 0);
    SetCurrentTool(kToolNormal, 0);
  }
  void TearDown() override {
    // The frame was built on the document's pointer, so it goes first.
    frame_.reset();
    document_.reset();
    platform::InstallClipboardBackend(nullptr);
    DialogPorts() = PictureDialogPorts{};
    ToolHost() = ToolHostPorts{};
    SetCurrentTool(kToolNormal, 0);
    AppliedOptions().UndoLevel = levels_;
  }

  COrvexKyPictureDoc& Doc() { return *document_; }
  CComposition& Composition() { return *document_->GetComposition(); }
  CPictureCanvas& Canvas() { return *frame_->Form()->Canvas(); }
  bool Run(int id) { return Doc().RunPictureCommand(id); }
  bool RunSprite(int id) { return Doc().RunSpriteCommand(id); }

  // A square picture of one grey, shown in a child frame (the drawing tools work through its canvas).
  void OpenPicture() {
    // The cases of a table open one document after another. The old frame must go before the
    // assignment below destroys the document it shows.
    frame_.reset();
    document_ = std::make_unique<COrvexKyPictureDoc>();
    // Three equal bytes in every pixel make flips, turns and the grey scale give back the same
    // bytes.
    auto grey = FilledPicture(kSide, kSide, 60, 60, 60);
    grey->SetFilePath("grey.bmp");
    ASSERT_EQ(Doc().SetPicture(grey.get()), 1);
    frame_ = std::make_unique<CChildFrame>(document_.get());
    frame_->resize(200, 160);
    frame_->show();
    QApplication::processEvents();
  }
  // A composition of a patterned sprite at the bottom, which the recorded steps change, and two squares of
  // one colour above it.
  void OpenComposition() {
    OpenPicture();
    auto composition = std::make_unique<CComposition>();
    composition->AdoptBackground(FilledPicture(30, 30, 0, 0, 0));
    // This sprite gets index 0 and the squares 1 and 2, the numbers the rows pass to Select. The
    // squares are 6 x 6 and lie apart, from 8 to 14 and from 18 to 24 across.
    composition->AddSprite(testsupport::MakePatternSprite(1, 1, 5, 4), false);
    composition->AddSprite(testsupport::MakeSprite(8, 8, 6, 6, {10, 20, 30}), false);
    composition->AddSprite(testsupport::MakeSprite(18, 12, 6, 6, {40, 50, 60}), false);
    composition->DeselectAll();
    Doc().SetComposition(std::move(composition));
    QApplication::processEvents();
  }
  // Makes the sprites current and selected, the last one current.
  void Select(const std::vector<int>& indices) {
    // Cleared first, since each SetCurrent below adds to the selection. An empty list therefore
    // leaves nothing selected.
    Composition().DeselectAll();
    for (int index : indices) Composition().SetCurrent(index, false);
    // The document keeps a current sprite of its own, which has to follow the composition's.
    Doc().SetCurrentSprite(Composition().GetCurrentSprite(), true, true);
  }
  // A step that changes the document: the negative of the picture (still one grey), or a sprite service's
  // change of the bottom sprite.
  void RecordStep() {
    // The negative takes 60 to 195 and back, so each step changes the picture. After four steps it
    // is 60 again, and 195 once one is undone.
    if (!Doc().IsCompositionMode()) {
      ASSERT_TRUE(Run(kCmdNegative));
      return;
    }
    CSprite* bottom = Composition().GetSprite(0);
    // Pushed before the bytes change, so that the step holds the old ones.
    ASSERT_EQ(Doc().PushSpriteUndo(bottom), 1);
    // Adding 1 wraps from 255 to 0, so each byte changes at each step and the states after the
    // four steps all differ.
    for (int y = 0; y < bottom->CPicture::GetHeight(); ++y)
      for (int i = 0; i < bottom->CPicture::GetWidth() * 3; ++i) ++bottom->GetRow(y)[i];
    Doc().RefreshComposition();
  }
  HistoryMarks Marks() {
    // Each mode has its own history, and only the one that Undo acts on in the present mode is
    // read.
    if (Doc().IsCompositionMode()) {
      CCompositionHistory& history = Doc().GetHistory();
      return {history.GetPosition(), Doc().CanUndo(), Doc().CanRedo(), history.GetRecordedCount()};
    }
    CUndoStack& undo = Doc().GetUndoStack();
    return {undo.GetTop(), Doc().CanUndo(), Doc().CanRedo(), undo.GetRecordedCount()};
  }
  // The grey the picture shows now.
  std::array<uint8_t, 3> Colour() {
    // One pixel is enough while the whole picture is one grey.
    const uint8_t* pixel = Doc().GetPicture()->GetRow(0);
    return {pixel[0], pixel[1], pixel[2]};
  }

  void ExpectUnchangedBy(const std::string& what, const std::function<void()>& command) {
    const std::vector<int> shown = Shown(Doc());
    const HistoryMarks marks = Marks();
    command();
    // Lets posted events run before the comparison, so that what the command left to them counts
    // as its doing.
    QApplication::processEvents();
    // Fatal, because a row that changes the document may rightly record a step, and the check of
    // the history would mean nothing.
    ASSERT_EQ(Shown(Doc()), shown) << what << " changed the document: the row is no case of its kind";
    EXPECT_EQ(Marks(), marks) << what << " changed the history";
  }
  // The command at a full history, then with a step to redo; Redo and all the steps held still act.
  void ExpectHistoryKeptBy(const std::string& name, const std::function<void()>& command) {
    // Runs from 0 to kLevels inclusive, which is four steps for three places, so the first is
    // already lost. An ASSERT in a helper leaves only that helper, hence the wrapper that stops
    // this one too.
    for (int n = 0; n <= kLevels; ++n) ASSERT_NO_FATAL_FAILURE(RecordStep());
    ASSERT_EQ(Marks().place, kLevels) << name;
    ASSERT_NO_FATAL_FAILURE(ExpectUnchangedBy(name + " at a full history", command));
    const std::vector<int> full = Shown(Doc());
    // Takes back one of the three steps, which leaves two to undo and one to redo. A step recorded
    // now would throw that one away.
    ASSERT_TRUE(Run(kCmdEditUndo)) << name;
    ASSERT_NO_FATAL_FAILURE(ExpectUnchangedBy(name + " with a step to redo", command));
    ASSERT_TRUE(Run(kCmdEditRedo)) << name << ": Redo is gone";
    EXPECT_EQ(Shown(Doc()), full) << name << ": Redo gave back another state";
    // Redo has filled the history again, so exactly three steps must come back and none be left
    // after them.
    for (int n = 0; n < kLevels; ++n) ASSERT_TRUE(Run(kCmdEditUndo)) << name << ": step " << n << " is gone";
    EXPECT_FALSE(Doc().CanUndo()) << name;
  }

  std::array<uint8_t, 3> foreground_{0, 0, 0};
  std::array<uint8_t, 3> background_{255, 255, 255};

 private:
  // The exchange runs while the fixture is constructed, so the limit of 3 holds before a document
  // is opened. The former limit is kept here for TearDown.
  const int levels_ = std::exchange(AppliedOptions().UndoLevel, kLevels);
  RecordingPorts ports_;
  platform::MemoryClipboard clipboard_;
  std::unique_ptr<COrvexKyPictureDoc> document_;
  std::unique_ptr<CChildFrame> frame_;
};

struct Case {
  const char* name;
  // Takes the fixture as an argument, so that the rows need no capture and act on whichever
  // document is open when they run.
  std::function<void(UnchangingCommandsTest&)> run;
};

TEST_F(UnchangingCommandsTest, InAPicture) {
  // The dialogs answer OK after their snapshot without changing the picture.
  DialogPorts().resize = [](CPicture* picture, ReshapeUndo undo) {
    // Asks for the snapshot at the picture's present size, then answers 1 for OK, or 2 when the
    // snapshot could not be taken.
    return undo(picture->GetWidth(), picture->GetHeight()) ? 1 : 2;
  };
  DialogPorts().canvas = DialogPorts().resize;
  // The comma takes the snapshot first and then answers 1, whatever the snapshot gave.
  DialogPorts().changeColorDepth = [](CPicture*, WholeUndo undo) { return undo(), 1; };
  DialogPorts().rotate = [](CPicture*, const CSelection*, WholeUndo undo) { return undo(), 1; };
  DialogPorts().adjustColors = [](CPicture* display, bool, bool, bool, const CSelection*, RectUndo undo) {
    return undo(0, 0, display->GetWidth(), display->GetHeight()), 1;
  };
  const Case cases[] = {
      {"flip horizontal", [](auto& t) { t.Run(kCmdFlipHorizontal); }},
      {"flip vertical", [](auto& t) { t.Run(kCmdFlipVertical); }},
      {"turn a quarter clockwise", [](auto& t) { t.Run(kCmdRotate90); }},
      {"turn a quarter counter-clockwise", [](auto& t) { t.Run(kCmdRotateMinus90); }},
      {"turn a half", [](auto& t) { t.Run(kCmdRotate180); }},
      {"grey scale of grey", [](auto& t) { t.Run(kCmdGrayScale); }},
      {"delete with nothing selected", [](auto& t) {
         // The inverse of everything is a selection without a single pixel, so Delete finds
         // nothing to clear. The selection is dropped at the end, so that both runs start alike.
         t.RunSprite(kCmdSelectionAll);
         t.RunSprite(kCmdSelectionInverse);
         t.Run(kCmdEditDelete);
         t.RunSprite(kCmdSelectionNone);
       }},
      {"delete in the background colour", [](auto& t) {
         // Read at each run and not once, since the grey is 60 at the full history and 195 after
         // the Undo. Delete then fills with the bytes already there.
         t.background_ = t.Colour();
         t.Run(kCmdEditDelete);
       }},
      {"a stroke beside the picture", [](auto& t) {
         SetCurrentTool(kToolFreehand, 0);
         // A press and one move with the button held. From x = -5 a brush 5 pixels wide reaches x
         // = -1 at most, so no dab touches the picture.
         for (const auto& [x, y, move] : {std::array{-5, -5, 0}, std::array{-6, -4, 1}}) {
           const QPoint at = t.Canvas().PictureToClient(x, y);
           t.Canvas().ToolEvent(kToolButtonLeft, at.x(), at.y(), move);
         }
         const QPoint end = t.Canvas().PictureToClient(-6, -4);
         // No button in the flags: this is the release that ends the stroke.
         t.Canvas().ToolEvent(0, end.x(), end.y(), 0);
         SetCurrentTool(kToolNormal, 0);
       }},
      {"a filled rectangle of the picture's grey", [](auto& t) {
         t.foreground_ = t.Colour();
         // The canvas takes its painting colours at a press, and the drag below is finished
         // without one. So they are taken here, after foreground_ is set.
         t.Canvas().TakePaintingColor(kToolButtonLeft);
         ToolId = kToolFilledRectangle;
         t.Doc().FinishRectangleDrag({2, 2, 7, 6}, false);
         ToolId = kToolNormal;
       }},
      {"merge a sprite of the picture's grey", [](auto& t) {
         const std::array<uint8_t, 3> grey = t.Colour();
         // The pasted sprite floats over the picture until the merge writes its pixels in, and
         // these equal the ones they replace.
         t.Doc().PasteSprite(testsupport::MakeSprite(0, 0, 4, 3, {grey[0], grey[1], grey[2]}));
         t.RunSprite(kCmdSpriteMerge);
       }},
      {"crop to all of the picture", [](auto& t) {
         t.RunSprite(kCmdSelectionAll);
         t.Doc().CropToSelection();
       }},
      {"copy as sprite", [](auto& t) { t.Run(kCmdEditCopyAsSprite); }},
      {"copy", [](auto& t) { t.Run(kCmdEditCopy); }},
      {"resize", [](auto& t) { t.Run(kCmdResize); }},
      {"canvas", [](auto& t) { t.Run(kCmdCanvas); }},
      {"colour depth", [](auto& t) { t.Run(kCmdChangeColorDepth); }},
      {"rotate", [](auto& t) { t.Run(kCmdRotateDialog); }},
      {"colours", [](auto& t) { t.Run(kCmdColorsAdjust); }},
      {"a module's apply", [](auto& t) {
         // A snapshot of the whole picture with no painting after it, so the update has to drop it
         // without recording a step.
         t.Doc().SaveUndo(0, 0, kSide, kSide, 1);
         t.Doc().UpdateDisplay();
       }},
  };
  // A new document for each row, so that no row inherits the history of the one before.
  for (const Case& test : cases) {
    ASSERT_NO_FATAL_FAILURE(OpenPicture());
    // Not wrapped: a fatal failure ends only this row, and the rest of the table still runs.
    ExpectHistoryKeptBy(test.name, [&] { test.run(*this); });
  }
}

TEST_F(UnchangingCommandsTest, InAComposition) {
  // Each row selects first and acts after the comma; the selection is no part of what is compared.
  // A turn or mirror image of a 6 x 6 square of one colour has the same box and bytes, and the
  // order commands get sprites that already stand where they would go.
  const Case cases[] = {
      {"turn by 0 degrees", [](auto& t) { t.Select({1}), t.Doc().TransformSprite(3, 0, 0); }},
      {"turn a square of one colour a quarter", [](auto& t) { t.Select({1}), t.Doc().TransformSprite(1, 0, 0); }},
      {"turn it back a quarter", [](auto& t) { t.Select({1}), t.Doc().TransformSprite(2, 0, 0); }},
      {"mirror it left to right", [](auto& t) { t.Select({1}), t.Doc().TransformSprite(5, 0, 0); }},
      {"mirror it top to bottom", [](auto& t) { t.Select({1}), t.Doc().TransformSprite(6, 0, 0); }},
      {"trim an opaque sprite", [](auto& t) { t.Select({1}), t.Doc().TransformSprite(0, 0, 0); }},
      {"resample to its own size", [](auto& t) { t.Select({1}), t.Doc().TransformSprite(4, 6, 6); }},
      {"resize two squares to their own size", [](auto& t) {
         t.Select({2, 1});
         // The frame around both squares is handed back as the target of the resize, so each keeps
         // its size and place.
         t.Doc().FinishRectangleDrag(t.Doc().GetBandRect(), true);
       }},
      {"bring the top sprites to the front", [](auto& t) { t.Select({2, 1}), t.Doc().BringSpritesToFront(); }},
      {"move the top sprite forward", [](auto& t) { t.Select({2}), t.Doc().MoveSpritesForward(); }},
      {"send the bottom sprite to the back", [](auto& t) { t.Select({0}), t.Doc().SendSpritesToBack(); }},
      {"move the bottom sprite backward", [](auto& t) { t.Select({0}), t.Doc().MoveSpritesBackward(); }},
      {"ungroup a sprite that is no group", [](auto& t) { t.Select({1}), t.Doc().UngroupSprites(); }},
      {"explode a sprite that is no group", [](auto& t) { t.Select({1}), t.Doc().ExplodeSprites(); }},
      {"delete with nothing selected", [](auto& t) { t.Select({}), t.Run(kCmdEditDelete); }},
      {"copy as sprite", [](auto& t) { t.Select({1}), t.Run(kCmdEditCopyAsSprite); }},
      {"a sprite service that changes nothing", [](auto& t) {
         t.Select({1});
         // The same pair of calls as in RecordStep, but with no byte changed between them.
         t.Doc().PushSpriteUndo(t.Composition().GetSprite(1));
         t.Doc().RefreshComposition();
       }},
  };
  for (const Case& test : cases) {
    ASSERT_NO_FATAL_FAILURE(OpenComposition());
    // The recorded steps change sprite 0 only, so the squares look the same in both runs of a row.
    ExpectHistoryKeptBy(test.name, [&] { test.run(*this); });
  }
}

}  // namespace
