// Every command that changes a picture document, and Undo and Redo at several places in the history, run
// with the system refusing the k-th allocation (pictures, alpha planes, undo snapshots, and the heap's
// buffers of masks, lists and records) for k = 0, 1, ... until the command completes without reaching the
// refusal. A refused run must either complete, recording its step, or leave the document (pixels, alpha, size,
// file facts, sprites, selection, modified flag) and its histories exactly as they were and say so once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScopeGuard>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "docview/child_frame.h"
#include "docview/document_ports.h"
#include "docview/picture_command_ids.h"
#include "docview/picture_dialog_ports.h"
#include "docview/picture_canvas.h"
#include "docview/picture_document.h"
#include "docview/picture_form.h"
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
#include "picture/clipboard_transfer.h"
#include "picture/native_records.h"
#include "picture/resample.h"
#include "picture/sprite_clipboard.h"
#include "platform/clipboard.h"
#include "testsupport/failing_heap/failing_memory.h"
#include "testsupport/temp_folder.h"
#include "vyx/testdata/qt_application.h"

namespace {

// The sprites of the composition that are selected, and the current one.
std::vector<int> SelectedSpritesOf(COrvexKyPictureDoc& document) {
  if (!document.IsCompositionMode()) return {};
  const CComposition& composition = *document.GetComposition();
  std::vector<int> selected{composition.GetCurrent()};
  for (int i = 0; i < composition.GetSpriteCount(false); ++i)
    if (composition.IsSelected(i)) selected.push_back(i);
  return selected;
}

// What the clipboard holds in the formats the document places there.
std::vector<std::optional<std::vector<uint8_t>>> ClipboardContents() {
  std::vector<std::optional<std::vector<uint8_t>>> contents;
  for (platform::ClipboardFormat format :
       {platform::kClipboardDib, platform::kClipboardBitmap, RegisterSpriteClipboardFormat()})
    contents.push_back(platform::Clipboard().Get(format));
  return contents;
}

// Everything a refused command must leave as it was.
struct Snapshot {
  DocumentState shown;
  std::optional<PictureState> display;  // in picture mode, with the floating sprite drawn
  HistoryMarks marks;
  bool modified = false;
  std::optional<std::vector<uint8_t>> selection;
  std::vector<int> selectedSprites;
  std::vector<std::optional<std::vector<uint8_t>>> clipboard;
  bool operator==(const Snapshot&) const = default;
};

Snapshot SnapshotOf(COrvexKyPictureDoc& document) {
  std::optional<PictureState> display;
  if (!document.IsCompositionMode()) {
    // What the view shows of it: its file texts are the picture's, copied again at any refresh.
    display = StateOf(*document.GetDisplay());
    display->facts = {};
    display->path.clear();
  }
  return {StateOf(document),
          std::move(display),
          MarksOf(document),
          document.IsModified(),
          MaskOf(document.GetSelection()),
          SelectedSpritesOf(document),
          ClipboardContents()};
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

  static void SelectAllSprites(COrvexKyPictureDoc& document) { document.GetComposition()->SelectAll(); }
  static void GroupAllSprites(COrvexKyPictureDoc& document) {
    SelectAllSprites(document);
    document.GroupSprites();
  }
  // Ten sprites, all selected: the lists of them a command makes are long enough to meet the refusal.
  static void SelectTenSprites(COrvexKyPictureDoc& document) {
    for (int i = 0; i < 8; ++i) document.GetComposition()->AddSprite(PatternSprite(i, i % 4), false);
    SelectAllSprites(document);
  }
  static void GroupTenSprites(COrvexKyPictureDoc& document) {
    SelectTenSprites(document);
    document.GroupSprites();
  }
  static void SelectSprite(COrvexKyPictureDoc& document, int index) {
    CComposition& composition = *document.GetComposition();
    composition.DeselectAll();
    composition.SetCurrent(index, true);
    document.SetCurrentSprite(composition.GetCurrentSprite(), true, true);
  }
  static void SelectBottomSprite(COrvexKyPictureDoc& document) { SelectSprite(document, 0); }
  static void SelectTopSprite(COrvexKyPictureDoc& document) {
    SelectSprite(document, document.GetComposition()->GetSpriteCount(false) - 1);
  }
  // Whether the composition holds that many top-level sprites: a paste or insert took them all.
  static std::function<bool(COrvexKyPictureDoc&)> SpritesAre(int count) {
    return [count](COrvexKyPictureDoc& document) { return document.GetComposition()->GetSpriteCount(false) == count; };
  }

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

  // The document shown in a child frame, whose canvas the drawing tools work through.
  void ShowInFrame(COrvexKyPictureDoc& document) {
    frame_ = std::make_unique<CChildFrame>(&document);
    frame_->resize(320, 260);
    frame_->show();
    QApplication::processEvents();
  }

  // A press, two moves with the button held and a release of the tool on the canvas.
  Command::Action StrokeWith(int tool) {
    return [this, tool](COrvexKyPictureDoc&) {
      CPictureCanvas* canvas = frame_->Form()->Canvas();
      SetCurrentTool(tool, 0);
      const struct {
        int x, y, flags, move;
      } events[] = {{4, 3, kToolButtonLeft, 0}, {9, 7, kToolButtonLeft, 1}, {15, 5, kToolButtonLeft, 1}, {15, 5, 0, 0}};
      for (const auto& event : events) {
        const QPoint at = canvas->PictureToClient(event.x, event.y);
        canvas->ToolEvent(event.flags, at.x(), at.y(), event.move);
      }
      SetCurrentTool(kToolNormal, 0);
    };
  }

  // A picture on the clipboard unlike the document's, copied with all its memory.
  static void CopyAPicture(COrvexKyPictureDoc&) {
    const auto picture = PatternPicture(9, 6);
    FlipPictureVertical(picture.get());
    ASSERT_EQ(SetClipboardPicture(picture.get()), 1);
  }

  // The sprites on the clipboard, copied with all their memory: two sprites, as a composition gives them.
  static void CopyTwoSprites(COrvexKyPictureDoc&) {
    const std::unique_ptr<CSprite> first(PatternSprite(1, 1)), second(PatternSprite(6, 4));
    CSprite* const sprites[] = {first.get(), second.get()};
    const uint8_t background[3] = {40, 80, 120};
    CopySpritesToClipboard(sprites, 2, background);
  }

  // Files the open dialog gives for an insert: the loader reads each as a picture, making it with the
  // memory the command is given.
  void OfferPictureFiles(int count) {
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
      paths.push_back(folder_.File("photo" + std::to_string(i) + ".png"));
      std::ofstream(paths.back()) << "read by the loader port";
    }
    DocPorts().askOpenPaths = [paths](const NativeFileDialog&) { return paths; };
    DocPorts().loadPicture = [](const std::string&, bool, const ProgressOps*) {
      ModuleLoadResult result;
      auto picture = std::make_unique<CPicture>();
      if (picture->Create(9, 6) != 1) return result;
      FlipPictureVertical(picture.get());
      result.picture = std::move(picture);
      return result;
    };
  }

  // Sprite files the open dialog gives for an insert, written with all their memory.
  void OfferSpriteFiles(int count) {
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
      paths.push_back(folder_.File("sprite" + std::to_string(i) + ".ovs"));
      const std::unique_ptr<CSprite> sprite(PatternSprite(i, i));
      ASSERT_EQ(WriteSpriteFile(paths.back(), sprite.get(), nullptr), 1);
    }
    DocPorts().askOpenPaths = [paths](const NativeFileDialog&) { return paths; };
  }

  // A module's sprite service: the current sprite is recorded, then changed.
  static void ChangeSpriteAsAModule(COrvexKyPictureDoc& document) {
    CSprite* sprite = document.GetCurrentSprite();
    if (sprite == nullptr || document.PushSpriteUndo(sprite) != 1) return;
    FlipPictureVertical(sprite);
    document.RefreshComposition();
  }

  static void ToggleComposition(COrvexKyPictureDoc& document) {
    ChannelFlags flags = document.GetChannelFlags();
    flags.composition = flags.composition ? 0 : 1;
    NormalizeChannelFlags(4, &flags);
    document.SetChannelFlags(flags);
  }

  // Runs the command with the k-th allocation refused for k = 0, 1, ... until it completes without reaching
  // the refusal; every refused run must have completed with its step recorded or changed nothing and said so.
  // A refusal the command lets escape is said by the program's event boundary, as it is here.
  // Where a command's effect shows: a step recorded for Undo, a change of the document or the clipboard
  // without one, or something outside them (a file written, a document made) that `whole` tells.
  enum class Effect { kStep, kNoStep, kOutside };

  void Sweep(const Command& command, Effect effect = Effect::kStep) {
    for (int allowed = 0;; ++allowed) {
      ASSERT_LT(allowed, 200) << command.name;
      const std::unique_ptr<COrvexKyPictureDoc> document = MakeDocument(command.composition, command.undone);
      const auto closeFrame = qScopeGuard([this] { frame_.reset(); });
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
      const bool happened = effect == Effect::kOutside ? command.whole(*document) : !(after == before);
      if (effect == Effect::kOutside) {
        EXPECT_TRUE(after == before) << given << ": the document changed";
      }
      if (asked <= allowed) {
        EXPECT_EQ(told_, 0) << given;
        EXPECT_TRUE(happened) << given << ": the command did nothing";
        return;
      }
      if (!happened) {
        EXPECT_EQ(told_, 1) << given;
        continue;
      }
      // Completed although a block was refused: its step is recorded, or it moved in the history.
      EXPECT_EQ(told_, 0) << given;
      if (command.whole && effect != Effect::kOutside) {
        EXPECT_TRUE(command.whole(*document)) << given << ": changed in part";
      }
      if (effect == Effect::kStep) {
        EXPECT_FALSE(after.shown == before.shown && after.marks == before.marks) << given;
        EXPECT_TRUE(after.marks.Recorded(before.marks) || !(after.marks == before.marks)) << given;
      }
      if (!command.composition) {
        EXPECT_EQ(document->GetDisplay()->GetWidth(), document->GetPicture()->GetWidth()) << given;
      }
    }
  }

  // The settings a command reads are the test's own, few and the same at every run: the user's could make a
  // command's allocations as many as their values.
  testsupport::TempSettingsStore settings_;
  int undoLevel_;
  int told_ = 0;  // the memory messages said
  platform::MemoryClipboard clipboard_;
  testsupport::TempFolder folder_;
  std::unique_ptr<CSprite> sprite_;  // the sprite a paste takes, made beforehand
  std::unique_ptr<CChildFrame> frame_;  // shown while a command runs, closed before its document
  std::unique_ptr<COrvexKyPictureDoc> made_;  // the document a command made
};

TEST_F(MemorySweepTest, EveryCommandCompletesOrChangesNothing) {
  const auto picture = [](int id) { return [id](COrvexKyPictureDoc& document) { document.RunPictureCommand(id); }; };
  const auto sprite = [](int id) { return [id](COrvexKyPictureDoc& document) { document.RunSpriteCommand(id); }; };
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
      {"cut", false, 0, picture(kCmdEditCut)},
      {"cut a selection", false, 0, picture(kCmdEditCut), SelectRectangle},
      {"cut in a composition", true, 0, picture(kCmdEditCut)},
      {"freehand stroke", false, 0, StrokeWith(kToolFreehand), [this](COrvexKyPictureDoc& document) { ShowInFrame(document); }},
      {"line", false, 0, StrokeWith(kToolLine), [this](COrvexKyPictureDoc& document) { ShowInFrame(document); }},
      {"fill", false, 0, StrokeWith(kToolFill), [this](COrvexKyPictureDoc& document) { ShowInFrame(document); }},
      {"smudge in a selection", false, 0, StrokeWith(kToolSmudge),
       [this](COrvexKyPictureDoc& document) {
         SelectRectangle(document);
         ShowInFrame(document);
       }},
      {"group", true, 0, [](COrvexKyPictureDoc& document) { document.GroupSprites(); }, SelectAllSprites},
      {"ungroup", true, 0, [](COrvexKyPictureDoc& document) { document.UngroupSprites(); }, GroupAllSprites},
      {"explode", true, 0, [](COrvexKyPictureDoc& document) { document.ExplodeSprites(); }, GroupAllSprites},
      {"ungroup ten sprites", true, 0, [](COrvexKyPictureDoc& document) { document.UngroupSprites(); }, GroupTenSprites},
      {"explode ten sprites", true, 0, [](COrvexKyPictureDoc& document) { document.ExplodeSprites(); }, GroupTenSprites},
      {"group ten sprites", true, 0, [](COrvexKyPictureDoc& document) { document.GroupSprites(); }, SelectTenSprites},
      {"to front among ten sprites", true, 0, [](COrvexKyPictureDoc& document) { document.BringSpritesToFront(); },
       [](COrvexKyPictureDoc& document) {
         SelectTenSprites(document);
         SelectBottomSprite(document);
       }},
      {"to front", true, 0, [](COrvexKyPictureDoc& document) { document.BringSpritesToFront(); }, SelectBottomSprite},
      {"to back", true, 0, [](COrvexKyPictureDoc& document) { document.SendSpritesToBack(); }, SelectTopSprite},
      {"forward", true, 0, [](COrvexKyPictureDoc& document) { document.MoveSpritesForward(); }, SelectBottomSprite},
      {"backward", true, 0, [](COrvexKyPictureDoc& document) { document.MoveSpritesBackward(); }, SelectTopSprite},
      {"align a sprite", true, 0, [](COrvexKyPictureDoc& document) { document.AlignSprite(true, 8); }},
      {"align a floating sprite", false, 0, [](COrvexKyPictureDoc& document) { document.AlignSprite(true, 8); },
       PasteFloating},
      {"a module changes a sprite", true, 0, ChangeSpriteAsAModule},
      {"composition switch on", false, 0, ToggleComposition},
      {"composition switch off", true, 0, ToggleComposition},
      {"sprite cut", true, 0, sprite(kCmdSpriteCut)},
      {"sprite delete", true, 0, sprite(kCmdSpriteDelete)},
      {"floating sprite cut", false, 0, sprite(kCmdSpriteCut), PasteFloating},
      {"floating sprite delete", false, 0, sprite(kCmdSpriteDelete), PasteFloating},
  };
  for (const Command& command : commands) Sweep(command);
}

// Commands that record no step (copies, selections, pastes and inserts) complete, or leave the document, its
// selection and the clipboard as they were and say so once.
TEST_F(MemorySweepTest, CommandsThatRecordNoStepCompleteOrChangeNothing) {
  const auto picture = [](int id) { return [id](COrvexKyPictureDoc& document) { document.RunPictureCommand(id); }; };
  const auto sprite = [](int id) { return [id](COrvexKyPictureDoc& document) { document.RunSpriteCommand(id); }; };
  const Command commands[] = {
      {"copy", false, 0, picture(kCmdEditCopy)},
      {"copy a selection", false, 0, picture(kCmdEditCopy), SelectRectangle},
      {"copy a composition", true, 0, picture(kCmdEditCopy)},
      {"copy as sprite", false, 0, picture(kCmdEditCopyAsSprite), SelectRectangle},
      {"sprite copy", true, 0, sprite(kCmdSpriteCopy)},
      {"floating sprite copy", false, 0, sprite(kCmdSpriteCopy), PasteFloating},
      {"select all", false, 0, sprite(kCmdSelectionAll)},
      {"select all sprites", true, 0, sprite(kCmdSelectionAll)},
      {"select none", false, 0, sprite(kCmdSelectionNone), SelectRectangle},
      {"inverse", false, 0, sprite(kCmdSelectionInverse), SelectRectangle},
      {"magic wand", false, 0, [](COrvexKyPictureDoc& document) { document.ShowSelectionOutline(5, 4); }},
      {"resize a floating sprite with the tracker", false, 0,
       [](COrvexKyPictureDoc& document) { document.FinishRectangleDrag({1, 1, 9, 8}, true); }, PasteFloating,
       [](COrvexKyPictureDoc& document) {
         const SpriteRect box = document.GetCurrentSprite()->GetBounds();
         return box.left == 1 && box.top == 1 && box.right == 9 && box.bottom == 8;
       }},
      {"paste a sprite", false, 0, [this](COrvexKyPictureDoc& document) { document.PasteSprite(sprite_.release()); },
       [this](COrvexKyPictureDoc&) { sprite_.reset(PatternSprite(3, 2)); }},
      {"paste a group sprite", false, 0, [this](COrvexKyPictureDoc& document) { document.PasteSprite(sprite_.release()); },
       [this](COrvexKyPictureDoc&) {
         sprite_ = std::make_unique<CSprite>(0, 0);
         sprite_->AddChild(PatternSprite(1, 2), false);
         sprite_->AddChild(PatternSprite(5, 3), false);
       }},
      {"paste a sprite into a composition", true, 0,
       [this](COrvexKyPictureDoc& document) { document.PasteSprite(sprite_.release()); },
       [this](COrvexKyPictureDoc&) { sprite_.reset(PatternSprite(3, 2)); }},
      {"paste a picture", false, 0, sprite(kCmdEditPaste), CopyAPicture},
      {"paste a picture into a composition", true, 0, sprite(kCmdEditPaste), CopyAPicture},
      {"paste sprites", false, 0, sprite(kCmdEditPaste), CopyTwoSprites},
      {"paste sprites into a composition", true, 0, sprite(kCmdEditPaste), CopyTwoSprites, SpritesAre(4)},
      {"insert a picture", false, 0, sprite(kCmdInsert), [this](COrvexKyPictureDoc&) { OfferPictureFiles(1); }},
      {"insert pictures into a composition", true, 0, sprite(kCmdInsert),
       [this](COrvexKyPictureDoc&) { OfferPictureFiles(3); }, SpritesAre(5)},
      {"insert a sprite", false, 0, sprite(kCmdInsertSprite), [this](COrvexKyPictureDoc&) { OfferSpriteFiles(1); }},
      {"insert sprites into a composition", true, 0, sprite(kCmdInsertSprite),
       [this](COrvexKyPictureDoc&) { OfferSpriteFiles(3); }, SpritesAre(5)},
      {"shift-click one of ten selected sprites", true, 0,
       [](COrvexKyPictureDoc& document) { document.ClickSprite(kKeyShift, 3, 1); }, SelectTenSprites},
  };
  for (const Command& command : commands) Sweep(command, Effect::kNoStep);
}

// Commands whose effect lies outside the document (a sprite file written, a document made from a sprite)
// complete, or leave the document as it was, do nothing and say so once.
TEST_F(MemorySweepTest, CommandsActingOutsideTheDocumentCompleteOrDoNothing) {
  const auto sprite = [](int id) { return [id](COrvexKyPictureDoc& document) { document.RunSpriteCommand(id); }; };
  const std::string file = folder_.File("saved.ovs");
  const auto saveTo = [file](const Command::Action& before) {
    return [file, before](COrvexKyPictureDoc& document) {
      if (before) before(document);
      std::filesystem::remove(file);
      DocPorts().askSavePath = [file](const NativeFileDialog&) { return file; };
    };
  };
  const auto saved = [file](COrvexKyPictureDoc&) { return std::filesystem::exists(file); };
  const auto madeFrom = [this](const Command::Action& before) {
    return [this, before](COrvexKyPictureDoc& document) {
      if (before) before(document);
      made_.reset();
      DocPorts().documentCreated = [this](COrvexKyPictureDoc* made) { made_.reset(made); };
    };
  };
  const auto made = [this](COrvexKyPictureDoc&) { return made_ != nullptr; };
  const Command commands[] = {
      {"save the picture as a sprite", false, 0, sprite(kCmdSpriteSave), saveTo({}), saved},
      {"save a floating sprite", false, 0, sprite(kCmdSpriteSave), saveTo(PasteFloating), saved},
      {"edit a floating sprite", false, 0, sprite(kCmdSpriteEdit), madeFrom(PasteFloating), made},
      {"edit the selected sprites", true, 0, sprite(kCmdSpriteEdit), madeFrom(SelectAllSprites), made},
  };
  for (const Command& command : commands) Sweep(command, Effect::kOutside);
}

// A picture made at another size, or copied from one, is made whole or stays as it was at every refused
// allocation, its row list included: a picture left with pixels and no rows crashed the next command.
TEST(PictureMemorySweep, MakingAPictureOfAnotherSizeIsWholeOrChangesNothing) {
  const auto larger = PatternPicture(9, 40);
  const std::function<int(CPicture&)> makers[] = {
      [](CPicture& picture) { return picture.Create(9, 40); },
      [&larger](CPicture& picture) { return picture.Copy(larger.get()); },
  };
  const PictureState before = StateOf(*PatternPicture(5, 4));
  for (const auto& make : makers) {
    for (int allowed = 0;; ++allowed) {
      const auto picture = PatternPicture(5, 4);
      int made = 0, asked = 0;
      {
        testsupport::ScopedFailingMemory failing(allowed);
        try {
          made = make(*picture);
        } catch (const std::bad_alloc&) {
        }
        asked = failing.Asked();
      }
      if (made == 0) {
        EXPECT_EQ(StateOf(*picture), before) << "refused after " << allowed << " allocations";
        continue;
      }
      ASSERT_EQ(picture->GetHeight(), 40);
      ASSERT_NE(picture->GetRows(), nullptr) << "made after " << allowed << " allocations without its rows";
      std::memset(picture->GetRow(39), 0, 27);
      if (asked <= allowed) break;
    }
  }
}

}  // namespace
