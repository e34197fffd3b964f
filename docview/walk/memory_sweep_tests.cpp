// Every command that changes a picture document, and Undo and Redo at several places in the history, run
// with the system refusing the k-th allocation (pictures, alpha planes, undo snapshots, and the heap's
// buffers of masks, lists and records) for k = 0, 1, ... until the command completes without reaching the
// refusal. A refused run must either complete, recording its step, or leave the document (pixels, alpha, size,
// file facts, sprites, selection, modified flag) and its histories exactly as they were and say so once.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "docview/document_ports.h"
#include "docview/picture_command_ids.h"
#include "docview/picture_dialog_ports.h"
#include "docview/picture_document.h"
#include "docview/sprite_command_ids.h"
#include "docview/walk/document_state.h"
#include "engine/brush_dabs.h"
#include "engine/brush_library_list.h"
#include "engine/color_reduction.h"
#include "engine/paint_host.h"
#include "engine/pixel_ops.h"
#include "engine/tool_state.h"
#include "picture/options.h"
#include "picture/picture_painters.h"
#include "picture/resample.h"
#include "platform/clipboard.h"
#include "testsupport/failing_heap/failing_memory.h"
#include "testsupport/temp_folder.h"
#include "vyx/testdata/qt_application.h"

namespace {

// Everything a refused command must leave as it was.
struct Snapshot {
  DocumentState shown;
  HistoryMarks marks;
  bool modified = false;
  bool selection = false;
  bool operator==(const Snapshot&) const = default;
};

Snapshot SnapshotOf(COrvexKyPictureDoc& document) {
  return {StateOf(document), MarksOf(document), document.IsModified(), document.GetSelection() != nullptr};
}

// A picture with a pattern and a varied alpha plane.
std::unique_ptr<CPicture> PatternPicture(int width, int height) {
  auto picture = std::make_unique<CPicture>();
  picture->Create(width, height);
  picture->CreateAlpha();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* pixel = picture->GetRow(y) + 3 * x;
      pixel[0] = static_cast<uint8_t>(x * 9 + y);
      pixel[1] = static_cast<uint8_t>(y * 7);
      pixel[2] = static_cast<uint8_t>(x ^ y);
      picture->GetAlphaRow(y)[x] = static_cast<uint8_t>(255 - x);
    }
  return picture;
}

CSprite* PatternSprite(int x, int y) {
  const auto picture = PatternPicture(7, 5);
  auto* sprite = new CSprite(x, y);
  sprite->SetPicture(picture.get(), picture.get());
  return sprite;
}

class MemorySweepTest : public ::testing::Test {
 protected:
  MemorySweepTest() : undoLevel_(std::exchange(AppliedOptions().UndoLevel, 4)) {
    TestApplication();
    DocPorts() = DocumentPorts{};
    DocPorts().backgroundColor = [] { return std::array<uint8_t, 3>{40, 80, 120}; };
    DocPorts().askSaveDocument = [] { return false; };
    // Messages are counted, not kept: keeping a text would meet the refusal itself.
    DocPorts().messageBox = [this](const char*, const std::string&, int, int, int) {
      ++told_;
      return 1;
    };
    platform::InstallClipboardBackend(&clipboard_);
    InstallDialogs();
    // The brush is made with all its memory, as the program makes it before any drag.
    GetBrushLibraryList().SelectBrush(0);
    GetCurrentPaintBrush().SetShape(3, 3, 0, 0);
  }

  // The dialogs answer as their Apply does, at fixed sizes (a resize alternates between two), and say once
  // that there is no memory when there is none, as the dialogs do.
  void InstallDialogs() {
    PictureDialogPorts& dialogs = DialogPorts();
    dialogs.resize = [this](CPicture* picture, ReshapeUndo undo) {
      const int width = picture->GetWidth() == 30 ? 17 : 30, height = picture->GetWidth() == 30 ? 6 : 11;
      CPicture resized;
      if (!ScalePictureWithAlphaInto(&resized, picture, width, height, nullptr) || !undo(width, height))
        return Refused();
      picture->Take(resized);
      return 1;
    };
    dialogs.canvas = [this](CPicture* picture, ReshapeUndo undo) {
      CPicture canvas;
      if (canvas.Create(26, 9) != 1 || canvas.CreateAlpha() != 1) return Refused();
      CopyPictureBlock(&canvas, 2, 1, picture->GetWidth(), picture->GetHeight(), picture, 0, 0);
      if (!undo(26, 9)) return Refused();
      CopyPictureTexts(&canvas, picture);
      picture->Take(canvas);
      return 1;
    };
    InstallInPlaceDialogs();
  }
  // Colour depth, Rotate and Colors Enhancement change the picture or its display copy in place once
  // their snapshot is taken.
  static void InstallInPlaceDialogs() {
    DialogPorts().adjustColors = [](CPicture* display, bool, bool, bool, const CSelection*, RectUndo undo) {
      undo(0, 0, display->GetWidth(), display->GetHeight());
      FlipPictureVertical(display);
      return 1;
    };
    DialogPorts().changeColorDepth = [](CPicture* picture, WholeUndo undo) {
      undo();
      FlipPictureVertical(picture);
      return 1;
    };
    DialogPorts().rotate = [](CPicture* display, const CSelection*, WholeUndo undo) {
      undo();
      FlipPictureHorizontal(display);
      return 1;
    };
  }
  int Refused() {
    ++told_;
    return 2;
  }
  ~MemorySweepTest() override {
    platform::InstallClipboardBackend(nullptr);
    DialogPorts() = PictureDialogPorts{};
    DocPorts() = DocumentPorts{};
    AppliedOptions().UndoLevel = undoLevel_;
  }

  // A fresh document of 20 x 14 pixels, in composition mode with two sprites when asked, and with two steps
  // in its history of which `undone` are undone, all made with the memory they ask for.
  std::unique_ptr<COrvexKyPictureDoc> MakeDocument(bool composition, int undone) {
    auto document = std::make_unique<COrvexKyPictureDoc>();
    EXPECT_EQ(document->SetPicture(PatternPicture(20, 14).get()), 1);
    if (composition) {
      auto built = std::make_unique<CComposition>();
      built->AdoptBackground(PatternPicture(20, 14));
      built->AddSprite(PatternSprite(2, 3), false);
      built->AddSprite(PatternSprite(9, 4), false);
      EXPECT_EQ(document->SetComposition(std::move(built)), 1);
      document->SetCurrentSprite(document->GetComposition()->GetSprite(0), true, true);
      document->TransformSprite(4, 12, 9);  // resized
      document->TransformSprite(5, 0, 0);  // mirrored
    } else {
      document->RunPictureCommand(kCmdNegative);
      document->RunPictureCommand(kCmdResize);
    }
    EXPECT_EQ(composition ? document->GetHistory().GetPosition() : document->GetUndoStack().GetTop(), 2);
    for (int i = 0; i < undone; ++i) document->RunPictureCommand(kCmdEditUndo);
    // A palette makes the file facts long enough to meet the refusal when a command copies them.
    document->GetPicture()->SetPaletteSize(32);
    return document;
  }

  struct Command {
    const char* name;
    bool composition;
    int undone;  // steps undone before it runs
    using Action = std::function<void(COrvexKyPictureDoc&)>;
    Action run;
    Action prepare = {};  // run with all its memory before the snapshot
    std::function<bool(COrvexKyPictureDoc&)> whole = {};  // whether a change that happened is the whole one
  };

  static void SelectRectangle(COrvexKyPictureDoc& document) {
    ToolId = kToolSelectRectangle;
    document.FinishRectangleDrag({3, 2, 11, 9}, false);
    ToolId = kToolNormal;
  }

  // A rectangle dragged with the tool over the picture, as the canvas ends the drag.
  static Command::Action DragWith(int tool) {
    return [tool](COrvexKyPictureDoc& document) {
      ToolId = tool;
      document.FinishRectangleDrag({2, 1, 15, 10}, false);
      ToolId = kToolNormal;
    };
  }

  // An outline dragged with the tool, painted as the canvas sets it up at the press: the document paints,
  // with the first brush of the list and a red colour.
  static Command::Action OutlineWith(int tool) {
    return [drag = DragWith(tool)](COrvexKyPictureDoc& document) {
      ActivePictureDocument = &document;
      const uint8_t red[3] = {0, 0, 255};
      std::memcpy(PaintingColor, red, 3);
      DeriveToolRules();
      drag(document);
      ActivePictureDocument = nullptr;
    };
  }

  static void PasteFloating(COrvexKyPictureDoc& document) { document.PasteSprite(PatternSprite(3, 2)); }

  // Runs the command with the k-th allocation refused for k = 0, 1, ... until it completes without reaching
  // the refusal; every refused run must have completed with its step recorded or changed nothing and said so.
  // A refusal the command lets escape is said by the program's event boundary, as it is here.
  void Sweep(const Command& command) {
    for (int allowed = 0;; ++allowed) {
      ASSERT_LT(allowed, 200) << command.name;
      const std::unique_ptr<COrvexKyPictureDoc> document = MakeDocument(command.composition, command.undone);
      if (command.prepare) command.prepare(*document);
      const Snapshot before = SnapshotOf(*document);
      told_ = 0;
      int asked = 0;
      {
        testsupport::ScopedFailingMemory failing(allowed);
        try {
          command.run(*document);
        } catch (const std::bad_alloc&) {
          ++told_;
        }
        asked = failing.Asked();
      }
      const std::string given = std::string(command.name) + " with " + std::to_string(allowed) + " blocks given";
      const Snapshot after = SnapshotOf(*document);
      if (asked <= allowed) {
        EXPECT_EQ(told_, 0) << given;
        EXPECT_FALSE(after == before) << given << ": the command did nothing";
        return;
      }
      if (after == before) {
        EXPECT_EQ(told_, 1) << given;
        continue;
      }
      // Completed although a block was refused: its step is recorded, or it moved in the history.
      EXPECT_EQ(told_, 0) << given;
      if (command.whole) {
        EXPECT_TRUE(command.whole(*document)) << given << ": changed in part";
      }
      EXPECT_FALSE(after.shown == before.shown && after.marks == before.marks) << given;
      EXPECT_TRUE(after.marks.Recorded(before.marks) || !(after.marks == before.marks)) << given;
      if (!command.composition) {
        EXPECT_EQ(document->GetDisplay()->GetWidth(), document->GetPicture()->GetWidth()) << given;
      }
    }
  }

  int undoLevel_;
  int told_ = 0;  // the memory messages said
  platform::MemoryClipboard clipboard_;
};

TEST_F(MemorySweepTest, EveryCommandCompletesOrChangesNothing) {
  const auto picture = [](int id) { return [id](COrvexKyPictureDoc& document) { document.RunPictureCommand(id); }; };
  const Command commands[] = {
      {"grey", false, 0, picture(kCmdGrayScale)},
      {"negative", false, 0, picture(kCmdNegative)},
      {"flip horizontal", false, 0, picture(kCmdFlipHorizontal)},
      {"flip vertical", false, 0, picture(kCmdFlipVertical)},
      {"rotate 90", false, 0, picture(kCmdRotate90)},
      {"rotate 180", false, 0, picture(kCmdRotate180)},
      {"resize", false, 0, picture(kCmdResize)},
      {"canvas", false, 0, picture(kCmdCanvas)},
      {"colour depth", false, 0, picture(kCmdChangeColorDepth)},
      {"rotate dialog", false, 0, picture(kCmdRotateDialog)},
      {"rotate dialog under a floating sprite", false, 0, picture(kCmdRotateDialog), PasteFloating},
      {"delete", false, 0, picture(kCmdEditDelete)},
      {"crop", false, 0, [](COrvexKyPictureDoc& document) { document.CropToSelection(); }, SelectRectangle},
      {"delete in a selection", false, 0, picture(kCmdEditDelete), SelectRectangle},
      {"colors enhancement", false, 0, picture(kCmdColorsAdjust)},
      {"colors enhancement in a selection", false, 0, picture(kCmdColorsAdjust), SelectRectangle},
      {"merge", false, 0, [](COrvexKyPictureDoc& document) { document.OnMerge(); }, PasteFloating},
      {"filled rectangle", false, 0, DragWith(kToolFilledRectangle)},
      {"filled rectangle in a selection", false, 0, DragWith(kToolFilledRectangle), SelectRectangle},
      {"filled ellipse", false, 0, DragWith(kToolFilledEllipse)},
      {"rectangle outline", false, 0, OutlineWith(kToolRectangle)},
      {"ellipse outline", false, 0, OutlineWith(kToolEllipse)},
      {"transform a sprite", true, 0, [](COrvexKyPictureDoc& document) { document.TransformSprite(1, 0, 0); }},
      {"delete a sprite", true, 0, picture(kCmdEditDelete)},
      {"mirror a sprite", true, 0, [](COrvexKyPictureDoc& document) { document.TransformSprite(5, 0, 0); }},
      {"resize a sprite with the tracker", true, 0,
       [](COrvexKyPictureDoc& document) { document.FinishRectangleDrag({1, 1, 9, 8}, true); }},
      {"resize every sprite with the tracker", true, 0,
       [](COrvexKyPictureDoc& document) { document.FinishRectangleDrag({1, 1, 9, 8}, true); },
       [](COrvexKyPictureDoc& document) { document.GetComposition()->SelectAll(); },
       [](COrvexKyPictureDoc& document) {
         const CComposition& composition = *document.GetComposition();
         for (int i = 0; i < composition.GetSpriteCount(false); ++i) {
           const SpriteRect box = composition.GetSprite(i)->GetBounds();
           if (box.right - box.left != 8 || box.bottom - box.top != 7) return false;
         }
         return true;
       }},
      {"group six sprites", true, 0, [](COrvexKyPictureDoc& document) { document.GroupSprites(); },
       [](COrvexKyPictureDoc& document) {
         // Enough sprites that the group's list of them is long enough to meet the refusal.
         for (int i = 0; i < 4; ++i) document.GetComposition()->AddSprite(PatternSprite(i, 2 * i), false);
         document.GetComposition()->SelectAll();
       }},
      {"flatten", true, 0, [](COrvexKyPictureDoc& document) { document.FlattenSprites(); },
       [](COrvexKyPictureDoc& document) { document.GetComposition()->SelectAll(); }},
      {"undo at the top", false, 0, picture(kCmdEditUndo)},
      {"undo below the top", false, 1, picture(kCmdEditUndo)},
      {"redo at the bottom", false, 2, picture(kCmdEditRedo)},
      {"redo below the top", false, 1, picture(kCmdEditRedo)},
      {"undo in a composition", true, 0, picture(kCmdEditUndo)},
      {"undo a resized sprite", true, 1, picture(kCmdEditUndo)},
      {"redo a resized sprite", true, 2, picture(kCmdEditRedo)},
  };
  for (const Command& command : commands) Sweep(command);
}

}  // namespace
