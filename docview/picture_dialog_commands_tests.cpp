/*
 * Drives the dialog, window and clipboard commands of a picture document, with lambdas standing in
 * for the dialogs. A test installs a lambda in DialogPorts() and runs the command by its id; the
 * lambda checks what it was handed, changes pixels and returns 1 for an accepted dialog or 2 for a
 * cancelled one. The test then compares the picture, the display copy and the undo state with
 * Original. Some ports receive the picture itself and others the display copy, whose changes reach
 * the picture when the document commits them. The clipboard tests reuse the fixture and read their
 * results back from the clipboard.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>

#include "docview/docview_test_support.h"
#include "docview/picture_command_ids.h"
#include "docview/picture_dialog_ports.h"
#include "docview/sprite_command_ids.h"
#include "engine/color_reduction.h"
#include "picture/composition.h"
#include "picture/clipboard_transfer.h"
#include "picture/options.h"
#include "picture/resample.h"
#include "picture/sprite.h"
#include "picture/sprite_clipboard.h"

namespace picture_dialog_commands_tests {

namespace {

using Pixel = std::array<int, 3>;  // blue, green, red

// Blue depends on x alone and green on y alone, so a misplaced pixel shows where it came from:
// Original(5, 3) is blue 110, green 150, red 74.
Pixel Original(int x, int y) { return {10 + x * 20, 30 + y * 40, (x * 7 + y * 13) % 256}; }

// Reads three bytes per pixel in the order blue, green, red. It takes a CPicture reference, so the
// tests can pass sprites and the shown composition too.
Pixel PixelOf(const CPicture& picture, int x, int y) {
  const uint8_t* p = picture.GetRow(y) + x * 3;
  return {p[0], p[1], p[2]};
}

// Installs scripted dialog ports for the life of the test; each records what it was handed.
class PictureDialogCommandsTest : public ::testing::Test {
 protected:
  // The lambdas capture locals of the test by reference, so they must not stay installed after it.
  // The next test also counts on finding no dialog installed.
  ~PictureDialogCommandsTest() override { DialogPorts() = PictureDialogPorts{}; }

  // Alpha is 100 + x * 10 + y, which differs for every pixel of the 6 by 4 picture; (5, 3) gets
  // 153. Pass width_ and height_ if the test calls ExpectOriginal, which compares against those
  // two.
  void Open(int width, int height) {
    CPicture source;
    ASSERT_EQ(source.Create(width, height), 1);
    ASSERT_EQ(source.CreateAlpha(), 1);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const Pixel p = Original(x, y);
        const uint8_t bgr[3] = {static_cast<uint8_t>(p[0]), static_cast<uint8_t>(p[1]), static_cast<uint8_t>(p[2])};
        source.SetPixel(x, y, bgr);
        source.SetAlpha(x, y, static_cast<uint8_t>(100 + x * 10 + y));
      }
    }
    ASSERT_EQ(document.SetPicture(&source), 1);
  }
  // The committed picture. document.GetDisplay() gives the display copy, which can differ from it
  // while a channel is switched off.
  CPicture& Picture() { return *document.GetPicture(); }
  // Checks the size first, so the loop cannot read outside a picture that was left smaller. Alpha
  // is not compared; tests that care about it check it separately.
  void ExpectOriginal() {
    ASSERT_EQ(Picture().GetWidth(), width_);
    ASSERT_EQ(Picture().GetHeight(), height_);
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) ASSERT_EQ(PixelOf(Picture(), x, y), Original(x, y)) << x << "," << y;
  }

  // Several tests hold numbers worked out from 6 by 4, such as display pixel (11, 1) matching
  // Original(5, 2), so a new size means new numbers there.
  int width_ = 6;
  int height_ = 4;
  RecordingPorts ports;
  // Set before the document exists: its undo stack takes the level when it is made.
  struct UndoLevels {
    UndoLevels() { AppliedOptions().UndoLevel = 8; }
  } levels;
  COrvexKyPictureDoc document;
};

TEST_F(PictureDialogCommandsTest, ResizeAndCanvasChangeTheSizeAndUndoRestoresIt) {
  Open(width_, height_);
  int calls = 0;
  DialogPorts().resize = [&](CPicture* picture, ReshapeUndo undo) {
    ++calls;
    EXPECT_EQ(picture, document.GetPicture());
    // The callback makes a display copy of the announced size and takes the snapshot, so it has to
    // run before the picture changes. RunReshapingDialog uses that copy only if the picture ends
    // up at exactly this size.
    EXPECT_TRUE(undo(12, 2));
    return ScalePictureWithAlpha(picture, 12, 2, nullptr) ? 1 : 2;
  };
  ASSERT_TRUE(document.RunPictureCommand(kCmdResize));
  ASSERT_EQ(calls, 1);
  // The display copy and the views follow the new size; nearest neighbour keeps the colours.
  EXPECT_EQ(document.GetDisplay()->GetWidth(), 12);
  EXPECT_EQ(document.GetDisplay()->GetHeight(), 2);
  // Columns double and rows halve, so display column 11 comes from 11 / 2 = 5 and row 1 from 1 * 2
  // = 2.
  EXPECT_EQ(PixelOf(*document.GetDisplay(), 11, 1), Original(5, 2));
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditUndo));
  ExpectOriginal();
  EXPECT_EQ(document.GetDisplay()->GetWidth(), width_);
  EXPECT_EQ(Picture().GetAlpha(5, 3), 100 + 50 + 3);
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditRedo));
  EXPECT_EQ(Picture().GetWidth(), 12);

  // The redo left a 12 by 2 picture. The canvas lambda copies four rows of six pixels, so the
  // original size must be back first.
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditUndo));
  DialogPorts().canvas = [&](CPicture* picture, ReshapeUndo undo) {
    CPicture canvas;
    canvas.Create(8, 5);
    canvas.CreateAlpha();
    // Copies 18 bytes per row into the top-left corner, so old pixels keep their coordinates on
    // the larger canvas.
    for (int y = 0; y < height_; ++y) std::memcpy(canvas.GetRow(y), picture->GetRow(y), width_ * 3);
    // Called before Copy, because the snapshot must still see the 6 by 4 picture.
    EXPECT_TRUE(undo(8, 5));
    picture->Copy(&canvas);
    return 1;
  };
  ASSERT_TRUE(document.RunPictureCommand(kCmdCanvas));
  EXPECT_EQ(Picture().GetWidth(), 8);
  EXPECT_EQ(PixelOf(*document.GetDisplay(), 5, 3), Original(5, 3));
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditUndo));
  ExpectOriginal();

  // A cancelled dialog changes nothing and leaves nothing to undo.
  DialogPorts().resize = [](CPicture* picture, ReshapeUndo) {
    (void)picture;
    return 2;
  };
  // The canvas step was just undone. Comparing CanRedo before and after shows that a cancelled
  // dialog, which never asks for a snapshot, does not disturb the redo state.
  const bool couldRedo = document.CanRedo();
  ASSERT_TRUE(document.RunPictureCommand(kCmdResize));
  ExpectOriginal();
  EXPECT_EQ(document.CanRedo(), couldRedo);
}

TEST_F(PictureDialogCommandsTest, RotateAndAdjustWorkOnTheDisplayCopyAndTheSwitchesProtectTheOtherChannels) {
  Open(width_, height_);
  document.EnsureSelection()->AddRectangle(1, 1, 3, 3);
  const CSelection* handed = nullptr;
  DialogPorts().rotate = [&](CPicture* display, const CSelection* selection, WholeUndo undo) {
    EXPECT_EQ(display, document.GetDisplay());
    handed = selection;
    // Does nothing here: RunDisplayDialog took the snapshot before it called the port, and
    // OnImageRotate passes an empty callback.
    undo();
    // A half turn of the whole display copy stands in for the dialog's rotation.
    for (int y = 0; y < height_ / 2; ++y)
      for (int x = 0; x < width_; ++x) {
        uint8_t a[3], b[3];
        // Each pixel of the top two rows swaps with its opposite in the bottom two. Looping over
        // all rows would swap every pair twice and leave the picture as it was.
        display->GetPixel(x, y, a);
        display->GetPixel(width_ - 1 - x, height_ - 1 - y, b);
        display->SetPixel(x, y, b);
        display->SetPixel(width_ - 1 - x, height_ - 1 - y, a);
      }
    return 1;
  };
  ASSERT_TRUE(document.RunPictureCommand(kCmdRotateDialog));
  EXPECT_EQ(handed, document.GetSelection());
  // The lambda changed only the display copy; the picture has the turned pixels because a result
  // of 1 makes the document commit that copy.
  EXPECT_EQ(PixelOf(Picture(), 0, 0), Original(width_ - 1, height_ - 1));
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditUndo));
  ExpectOriginal();
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditRedo));
  EXPECT_EQ(PixelOf(Picture(), 5, 3), Original(0, 0));
  // The half turn has to go first, since the colour check below expects Original(1, 1) at (1, 1).
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditUndo));

  // Only red on: the dialog is told so, snapshots the selection's box, and whatever it writes into the
  // other channels of the display copy never reaches the picture.
  document.SetChannelFlags({1, 0, 0, 0, 0});
  std::array<int, 4> rect{};
  bool switches[3] = {};
  DialogPorts().adjustColors = [&](CPicture* display, bool red, bool green, bool blue, const CSelection* selection,
                                   RectUndo undo) {
    switches[0] = red, switches[1] = green, switches[2] = blue;
    // XMax and YMax name the last selected column and row, while the rectangle wants exclusive
    // edges. The selection (1, 1, 3, 3) has XMax 2, so adding 1 gives 3 again.
    rect = {selection->XMin(), selection->YMin(), selection->XMax() + 1, selection->YMax() + 1};
    undo(rect[0], rect[1], rect[2], rect[3]);
    for (int y = rect[1]; y < rect[3]; ++y)
      for (int x = rect[0]; x < rect[2]; ++x) {
        const uint8_t white[3] = {255, 255, 255};
        // Writes all three channels on purpose although only red is switched on, so that the
        // commit has something to hold back.
        display->SetPixel(x, y, white);
      }
    return 1;
  };
  ASSERT_TRUE(document.RunPictureCommand(kCmdColorsAdjust));
  EXPECT_TRUE(switches[0]);
  EXPECT_FALSE(switches[1] || switches[2]);
  const Pixel inside = Original(1, 1);
  // Original(1, 1) is blue 30, green 70, red 20. Only red takes the white, which gives 30, 70,
  // 255.
  EXPECT_EQ(PixelOf(Picture(), 1, 1), (Pixel{inside[0], inside[1], 255}));
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditUndo));
  ExpectOriginal();
}

TEST_F(PictureDialogCommandsTest, ChangeColorDepthRunsOnTheCommittedPicture) {
  Open(width_, height_);
  ASSERT_TRUE(document.RunPictureCommand(kCmdNegative));
  DialogPorts().changeColorDepth = [&](CPicture* picture, WholeUndo undo) {
    // The negative was committed before the dialog saw the picture.
    EXPECT_EQ(PixelOf(*picture, 0, 0)[0], 255 - Original(0, 0)[0]);
    // An empty callback too: OnChangeColorDepth saved the undo step before it ran the port.
    undo();
    for (int y = 0; y < height_; ++y) std::memset(picture->GetRow(y), 0, width_ * 3);
    return 1;
  };
  ASSERT_TRUE(document.RunPictureCommand(kCmdChangeColorDepth));
  // This port changes the picture, not the display copy, so black here shows that the copy was
  // refreshed afterwards.
  EXPECT_EQ(PixelOf(*document.GetDisplay(), 3, 2), (Pixel{0, 0, 0}));
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditUndo));
  // One undo takes back the colour depth step alone and leaves the negative in place: green at (3,
  // 2) is 110, so 145 is expected.
  EXPECT_EQ(PixelOf(Picture(), 3, 2)[1], 255 - Original(3, 2)[1]);
}

// Every step that takes a snapshot of the whole picture: Undo gives back the file facts the picture had
// before it (a loaded 2-bit PNG stays a 2-bit PNG), and Redo those it had after it.
TEST_F(PictureDialogCommandsTest, UndoAndRedoGiveBackTheFileFactsOfEveryWholePictureStep) {
  // One row of the table below: the name goes into failure messages, and run performs a single
  // undoable step on the document.
  struct Step {
    const char* name;
    std::function<void(COrvexKyPictureDoc&)> run;
  };
  DialogPorts().resize = [](CPicture* picture, ReshapeUndo undo) {
    // The && keeps the order: the picture is scaled only once the snapshot and the new display
    // copy are there, and a refusal answers 2 like a cancelled dialog.
    return undo(3, 9) && ScalePictureWithAlpha(picture, 3, 9, nullptr) ? 1 : 2;
  };
  DialogPorts().canvas = [](CPicture* picture, ReshapeUndo undo) {
    CPicture canvas;
    canvas.Create(8, 8);
    canvas.CreateAlpha();
    if (!undo(8, 8)) return 2;
    // Copy replaces the picture with the canvas, so the texts have to be carried over to the
    // canvas before it.
    CopyPictureTexts(&canvas, picture);
    return picture->Copy(&canvas) == 1 ? 1 : 2;
  };
  DialogPorts().changeColorDepth = [](CPicture* picture, WholeUndo undo) {
    undo();
    SetPictureBitCount(picture, 24);
    // Sixteen colours are as many as 4 bits can number, which is why the bit count is set to 4
    // afterwards.
    ReduceColors(picture, 0, 0, picture->GetWidth(), picture->GetHeight(), 16, 0, nullptr);
    SetPictureBitCount(picture, 4);
    return 1;
  };
  const Step steps[] = {
      {"rotate 90", [](COrvexKyPictureDoc& doc) { doc.RunPictureCommand(kCmdRotate90); }},
      {"rotate -90", [](COrvexKyPictureDoc& doc) { doc.RunPictureCommand(kCmdRotateMinus90); }},
      {"rotate 180", [](COrvexKyPictureDoc& doc) { doc.RunPictureCommand(kCmdRotate180); }},
      {"resize", [](COrvexKyPictureDoc& doc) { doc.RunPictureCommand(kCmdResize); }},
      {"canvas", [](COrvexKyPictureDoc& doc) { doc.RunPictureCommand(kCmdCanvas); }},
      {"colour depth", [](COrvexKyPictureDoc& doc) { doc.RunPictureCommand(kCmdChangeColorDepth); }},
      {"crop", [](COrvexKyPictureDoc& doc) {
         doc.EnsureSelection()->AddRectangle(1, 1, 4, 3);
         doc.CropToSelection();
       }},
  };
  for (const Step& step : steps) {
    // Each step starts from a fresh 2-bit picture in the same document, so no step sees the facts
    // left by the one before. No pixels are filled in, as only the file facts are compared.
    CPicture source;
    ASSERT_EQ(source.Create(width_, height_), 1);
    source.SetFormatName("PNG");
    source.SetFilePath("/pictures/two-bit.png");
    SetPictureBitCount(&source, 2);
    source.SetResolution(300);
    ASSERT_EQ(document.SetPicture(&source), 1);
    const PictureFacts before = Picture().GetFacts();
    ASSERT_EQ(before.bitCount, 2);
    step.run(document);
    // Taken right after the step instead of being written out, because the resulting facts can
    // differ from step to step; redo has to bring back exactly these.
    const PictureFacts after = Picture().GetFacts();
    ASSERT_TRUE(document.RunPictureCommand(kCmdEditUndo)) << step.name;
    EXPECT_EQ(Picture().GetFacts(), before) << step.name << ": " << Picture().GetFormatName() << ", "
                                            << Picture().GetBitCount() << " bits";
    EXPECT_EQ(Picture().GetFilePath(), "/pictures/two-bit.png") << step.name;
    EXPECT_EQ(document.GetDisplay()->GetFormatName(), "PNG") << step.name;
    ASSERT_TRUE(document.RunPictureCommand(kCmdEditRedo)) << step.name;
    EXPECT_EQ(Picture().GetFacts(), after) << step.name;
  }
}

TEST_F(PictureDialogCommandsTest, EnableRulesFollowTheModeTheSwitchesAndTheInstalledDialogs) {
  Open(width_, height_);
  // Nothing installed: the dialog commands are disabled, the clipboard commands are not.
  for (int id : {kCmdResize, kCmdCanvas, kCmdRotateDialog, kCmdColorsAdjust, kCmdCountColors, kCmdImageInformation,
                 kCmdEditHistogram, kCmdChangeColorDepth, kCmdFullScreenView})
    EXPECT_FALSE(document.IsPictureCommandEnabled(id)) << id;
  for (int id : {kCmdEditCopy, kCmdEditCut, kCmdEditDelete, kCmdEditCopyAsSprite})
    EXPECT_TRUE(document.IsPictureCommandEnabled(id)) << id;

  // The lambda is never run in this test. Having a port installed is what enables the command.
  DialogPorts().resize = DialogPorts().canvas = [](CPicture*, ReshapeUndo) { return 2; };
  DialogPorts().countColors = [](CPicture*) {};
  EXPECT_TRUE(document.IsPictureCommandEnabled(kCmdResize));
  EXPECT_TRUE(document.IsPictureCommandEnabled(kCmdCountColors));
  // With blue off, Resize is refused while Count Colors still runs: changing the size needs all
  // three colour channels switched on.
  document.SetChannelFlags({1, 1, 0, 0, 0});
  EXPECT_FALSE(document.IsPictureCommandEnabled(kCmdResize));
  EXPECT_TRUE(document.IsPictureCommandEnabled(kCmdCountColors));
  document.SetChannelFlags({0, 0, 0, 1, 0});
  EXPECT_FALSE(document.IsPictureCommandEnabled(kCmdCanvas));
  // The last flag is the composition switch. It disables even commands that need no dialog, such
  // as the quarter turn, but Copy stays available.
  document.SetChannelFlags({0, 0, 0, 0, 1});
  EXPECT_FALSE(document.IsPictureCommandEnabled(kCmdCanvas));
  EXPECT_FALSE(document.IsPictureCommandEnabled(kCmdCountColors));
  EXPECT_FALSE(document.IsPictureCommandEnabled(kCmdRotate90));
  EXPECT_TRUE(document.IsPictureCommandEnabled(kCmdEditCopy));
}

// Counts through pointers to the test's own integers, so the numbers can still be read after the
// window is gone. Those integers must outlive the window.
class CountingWindow : public CDocumentWindow {
 public:
  explicit CountingWindow(int* alive, int* shown) : alive_(alive), shown_(shown) { ++*alive_; }
  ~CountingWindow() override { --*alive_; }
  void Show() override { ++*shown_; }

 private:
  int* alive_;
  int* shown_;
};

TEST_F(PictureDialogCommandsTest, HistogramIsMadeOnceShownEachTimeAndEndsWithTheDocument) {
  int alive = 0, shown = 0, made = 0;
  {
    // The document lives in an inner block so that its end can be observed: it owns the histogram
    // window, and alive must drop to 0 once the block closes.
    COrvexKyPictureDoc other;
    CPicture source;
    source.Create(3, 3);
    other.SetPicture(&source);
    DialogPorts().createHistogram = [&](CPicture* picture) -> std::unique_ptr<CDocumentWindow> {
      EXPECT_EQ(picture, other.GetPicture());
      ++made;
      return std::make_unique<CountingWindow>(&alive, &shown);
    };
    ASSERT_TRUE(other.RunPictureCommand(kCmdEditHistogram));
    // The second run finds the window already made and only calls Show, hence one made and two
    // shown.
    ASSERT_TRUE(other.RunPictureCommand(kCmdEditHistogram));
    EXPECT_EQ(made, 1);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(alive, 1);
  }
  EXPECT_EQ(alive, 0);
}

TEST_F(PictureDialogCommandsTest, FullScreenChoosesTheNormalToolThenShowsTheShownPicture) {
  Open(width_, height_);
  std::vector<std::string> calls;
  DialogPorts().selectNormalTool = [&] { calls.push_back("tool"); };
  DialogPorts().viewFullScreen = [&](CPicture* picture) {
    // Outside composition mode the shown picture is the display copy, so the port must not receive
    // the committed picture.
    calls.push_back(picture == document.GetDisplay() ? "display" : "other");
  };
  ASSERT_TRUE(document.RunPictureCommand(kCmdFullScreenView));
  // The order matters as well: the tool is switched before the full-screen view opens.
  EXPECT_EQ(calls, (std::vector<std::string>{"tool", "display"}));
}

TEST_F(PictureDialogCommandsTest, NewPictureAndNewCompositionOpenWhatTheirDialogsMake) {
  DialogPorts().newPicture = [] {
    auto picture = FilledPicture(7, 5, 1, 2, 3);
    picture->SetFilePath("Untitled-0");
    return picture;
  };
  ASSERT_EQ(NewPictureDocument(), 1);
  ASSERT_EQ(ports.documents.size(), 1u);
  EXPECT_EQ(ports.documents[0]->GetPicture()->GetWidth(), 7);
  EXPECT_EQ(ports.documents[0]->FileName(), "Untitled-0");

  // The composition's background has no name: it takes the next untitled number.
  FileLayer().untitledCounter = 3;
  DialogPorts().newComposition = [] { return FilledPicture(9, 4, 255, 255, 255); };
  ASSERT_EQ(NewCompositionDocument(), 1);
  ASSERT_EQ(ports.documents.size(), 2u);
  COrvexKyPictureDoc& made = *ports.documents[1];
  EXPECT_EQ(made.FileName(), "Untitled-3");
  EXPECT_EQ(PixelOf(*made.GetPicture(), 8, 3), (Pixel{255, 255, 255}));
  // A picture document the user builds the composition on: once the composition switch is on, its
  // composite is the background and the composition commands run.
  EXPECT_FALSE(made.IsCompositionMode());
  // Reads the flags, changes one and writes them back, so the other switches keep their state.
  ChannelFlags flags = made.GetChannelFlags();
  flags.composition = 1;
  made.SetChannelFlags(flags);
  ASSERT_EQ(made.ShownPicture(), made.GetComposition());
  // With no sprite in it the composite is the background alone, so the far corner (8, 3) of the 9
  // by 4 picture must be white.
  EXPECT_EQ(made.GetComposition()->GetSpriteCount(true), 0);
  ASSERT_EQ(made.ShownPicture()->GetWidth(), 9);
  EXPECT_EQ(PixelOf(*made.ShownPicture(), 8, 3), (Pixel{255, 255, 255}));
  CComposition* shown = nullptr;
  DocPorts().showCompositionProperties = [&](CComposition* composition) { shown = composition; };
  for (int id : {kCmdCompositionSave, kCmdCompositionSaveAsPicture, kCmdCompositionProperties})
    EXPECT_TRUE(made.IsSpriteCommandEnabled(id)) << id;
  EXPECT_TRUE(made.RunSpriteCommand(kCmdCompositionProperties));
  EXPECT_EQ(shown, made.GetComposition());

  // Cancelled dialogs make no document.
  DialogPorts().newPicture = [] { return std::unique_ptr<CPicture>(); };
  EXPECT_EQ(NewPictureDocument(), 0);
  // An empty port, unlike the null picture returned above. Both end in 0 and open no document.
  DialogPorts().newComposition = {};
  EXPECT_EQ(NewCompositionDocument(), 0);
  EXPECT_EQ(ports.documents.size(), 2u);
}

// The clipboard commands, with the program's background colour blue 10, green 20, red 30.
class ClipboardCommandsTest : public PictureDialogCommandsTest {
 protected:
  // Runs after the base fixture and its RecordingPorts are built, so the colour set here is the
  // last one installed.
  ClipboardCommandsTest() {
    DocPorts().backgroundColor = [] { return ColorBgr{10, 20, 30}; };
  }
  // Gives null unless the clipboard holds exactly one sprite, so callers check for null before
  // they read it.
  std::unique_ptr<CSprite> PastedSprite() {
    auto sprites = PasteSpritesFromClipboard();
    return sprites.size() == 1 ? std::move(sprites[0]) : nullptr;
  }
};

TEST_F(ClipboardCommandsTest, CopyWithoutSelectionPutsTheDisplayCopyOnTheClipboard) {
  Open(width_, height_);
  document.SetChannelFlags({1, 0, 1, 0, 0});
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditCopy));
  // The call returns a plain pointer that the test has to delete, so a unique_ptr takes it over at
  // once.
  std::unique_ptr<CPicture> copied(GetClipboardPicture(false));
  ASSERT_NE(copied, nullptr);
  ASSERT_EQ(copied->GetWidth(), width_);
  const Pixel p = Original(4, 2);
  // Copy takes what is displayed, not what is stored: with green off, Original(4, 2) of 90, 110,
  // 54 arrives as 90, 0, 54.
  EXPECT_EQ(PixelOf(*copied, 4, 2), (Pixel{p[0], 0, p[2]}));
}

TEST_F(ClipboardCommandsTest, CopyOfARectangleSelectionIsASpriteOfExactlyTheSelectedPixels) {
  Open(width_, height_);
  document.EnsureSelection()->AddRectangle(1, 1, 4, 3);
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditCopyAsSprite));
  EXPECT_NE(document.GetSelection(), nullptr);  // Copy as sprite keeps the selection
  std::unique_ptr<CSprite> sprite = PastedSprite();
  ASSERT_NE(sprite, nullptr);
  // The CPicture:: prefix asks the base class for the size, whatever CSprite declares under the
  // same name. Columns 1 to 3 and rows 1 and 2 make it 3 by 2.
  ASSERT_EQ(sprite->CPicture::GetWidth(), 3);
  ASSERT_EQ(sprite->CPicture::GetHeight(), 2);
  EXPECT_EQ(PixelOf(*sprite, 0, 0), Original(1, 1));
  EXPECT_EQ(PixelOf(*sprite, 2, 1), Original(3, 2));
  // Sprite pixel (2, 1) is picture pixel (3, 2), offset by the selection's corner (1, 1), so its
  // alpha is 132.
  EXPECT_EQ(sprite->CPicture::GetAlpha(2, 1), 100 + 30 + 2);

  // An ellipse leaves its corners out: alpha 0 there, the picture's alpha inside. Copy drops the selection.
  document.DeleteSelection();
  // The ellipse's box is the whole picture, so sprite and picture coordinates are the same in the
  // checks below.
  document.EnsureSelection()->AddEllipse(0, 0, 6, 4);
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditCopy));
  EXPECT_EQ(document.GetSelection(), nullptr);
  sprite = PastedSprite();
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->CPicture::GetAlpha(0, 0), 0);
  EXPECT_EQ(sprite->CPicture::GetAlpha(3, 2), 100 + 30 + 2);
  ExpectOriginal();
}

TEST_F(ClipboardCommandsTest, CutCopiesThenClearsTheSelectionToTheBackgroundWithUndo) {
  Open(width_, height_);
  document.EnsureSelection()->AddRectangle(2, 0, 4, 2);
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditCut));
  EXPECT_EQ(document.GetSelection(), nullptr);
  std::unique_ptr<CSprite> sprite = PastedSprite();
  ASSERT_NE(sprite, nullptr);
  // The sprite still has the old colours, so the copy was made before the rectangle was filled.
  // Sprite (1, 1) lies at picture (3, 1).
  EXPECT_EQ(PixelOf(*sprite, 1, 1), Original(3, 1));
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const bool cut = x >= 2 && x < 4 && y < 2;
      const Pixel expected = cut ? Pixel{10, 20, 30} : Original(x, y);
      ASSERT_EQ(PixelOf(Picture(), x, y), expected) << x << "," << y;
    }
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditUndo));
  ExpectOriginal();
}

TEST_F(ClipboardCommandsTest, DeleteFillsWithTheDisplayedBackgroundColour) {
  Open(width_, height_);
  // Green off: the green bytes stay as they were.
  document.SetChannelFlags({1, 0, 1, 0, 0});
  // Nothing is selected, so the fill covers the whole picture; the pixel checked is the last one,
  // (5, 3).
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditDelete));
  const Pixel p = Original(5, 3);
  EXPECT_EQ(PixelOf(Picture(), 5, 3), (Pixel{10, p[1], 30}));
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditUndo));
  ExpectOriginal();

  // In the alpha view the alpha plane takes the grey of the background colour, the colours stay.
  document.SetChannelFlags({0, 0, 0, 1, 0});
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditDelete));
  // The grey is the mean of the three background values, 60 / 3 = 20, and it replaces the alpha of
  // 141 that undo brings back.
  EXPECT_EQ(Picture().GetAlpha(4, 1), (10 + 20 + 30) / 3);
  ExpectOriginal();
  ASSERT_TRUE(document.RunPictureCommand(kCmdEditUndo));
  EXPECT_EQ(Picture().GetAlpha(4, 1), 100 + 40 + 1);
}

}  // namespace

}  // namespace picture_dialog_commands_tests
