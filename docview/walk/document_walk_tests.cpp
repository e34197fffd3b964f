// A seeded random walk over the picture document's commands, in any order: paste, selections and their
// files, turns, flips, resize, canvas, crop, colour depth, channel and composition switches, sprite
// commands, undo and redo, close. After every step the document's invariants are checked, and undo then
// redo must give back the same pixels. Under the sanitizers a freed selection, sprite or picture that
// the document still reaches fails the walk too.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "docview/composition_tools_logic.h"
#include "docview/document_files.h"
#include "docview/document_ports.h"
#include "docview/picture_document.h"
#include "docview/picture_command_ids.h"
#include "docview/picture_dialog_ports.h"
#include "docview/sprite_command_ids.h"
#include "engine/color_reduction.h"
#include "engine/tool_state.h"
#include "picture/options.h"
#include "picture/picture_painters.h"
#include "picture/resample.h"
#include "picture/sprite.h"
#include "testsupport/temp_folder.h"

namespace {

// A view that reads every pixel of the shown picture whenever it is asked to repaint, as a window does.
class CReadingView : public CVyxView, public CPictureDocumentView {
 public:
  CVyxDocumentFrame* GetParentFrame() const override { return nullptr; }
  void ShowPicture(CPicture* picture) override { shown_ = picture; }
  void SetBandRect(const PictureRect& rect) override { band_ = rect; }
  void RedrawRect(const PictureRect*) override {
    if (shown_ == nullptr || !shown_->HasPixels()) return;
    for (int y = 0; y < shown_->GetHeight(); ++y) {
      const uint8_t* row = shown_->GetRow(y);
      for (int i = 0; i < shown_->GetWidth() * 3; ++i) sum_ += row[i];
    }
  }
  void LayoutCanvas() override {}
  void SetOutlineTimer(bool) override {}

 private:
  CPicture* shown_ = nullptr;
  PictureRect band_;
  uint64_t sum_ = 0;
};

// Everything a picture holds that undo and redo must give back.
struct PictureState {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> alpha;
  bool operator==(const PictureState&) const = default;
};

PictureState StateOf(const CPicture& picture) {
  PictureState state{picture.GetWidth(), picture.GetHeight(), {}, {}};
  if (!picture.HasPixels()) return state;
  for (int y = 0; y < state.height; ++y) {
    const uint8_t* row = picture.GetRow(y);
    state.pixels.insert(state.pixels.end(), row, row + static_cast<size_t>(state.width) * 3);
    if (picture.HasAlpha()) {
      const uint8_t* alpha = picture.GetAlphaRow(y);
      state.alpha.insert(state.alpha.end(), alpha, alpha + state.width);
    }
  }
  return state;
}

class DocumentWalk {
 public:
  explicit DocumentWalk(uint32_t seed) : random_(seed) {
    DocPorts().askSaveDocument = [] { return false; };
    DocPorts().backgroundColor = [] { return std::array<uint8_t, 3>{40, 80, 120}; };
    DocPorts().askSavePath = [this](const NativeFileDialog&) { return selectionFile_; };
    DocPorts().askOpenPaths = [this](const NativeFileDialog&) { return std::vector<std::string>{selectionFile_}; };
    // The dialogs answer with what their Apply does, at sizes the walk chooses.
    PictureDialogPorts& dialogs = DialogPorts();
    dialogs.resize = [this](CPicture* picture, WholeUndo undo) {
      undo();
      return ScalePictureWithAlpha(picture, Between(1, 24), Between(1, 24), nullptr) ? 1 : 2;
    };
    dialogs.canvas = [this](CPicture* picture, WholeUndo undo) {
      CPicture canvas;
      if (canvas.Create(Between(1, 24), Between(1, 24)) != 1 || canvas.CreateAlpha() != 1) return 2;
      CopyPictureBlock(&canvas, Between(-4, 4), Between(-4, 4), picture->GetWidth(), picture->GetHeight(), picture, 0, 0);
      undo();
      return picture->Copy(&canvas) == 1 ? 1 : 2;
    };
    dialogs.changeColorDepth = [this](CPicture* picture, WholeUndo undo) {
      undo();
      ReduceColors(picture, 0, 0, picture->GetWidth(), picture->GetHeight(), Between(2, 16), 0, nullptr);
      return 1;
    };
    Open();
  }
  ~DocumentWalk() {
    Close();
    DialogPorts() = PictureDialogPorts{};
    ToolId = kToolNormal;
  }

  // Runs one step chosen at random and returns its name.
  std::string Step() {
    const Action& action = actions_[Between(0, static_cast<int>(actions_.size()) - 1)];
    action.run();
    return action.name;
  }

  // Empty when every invariant holds, else what broke.
  std::string BrokenInvariant() {
    COrvexKyPictureDoc& doc = *document_;
    const CPicture& picture = *doc.GetPicture();
    const CSelection* selection = doc.GetSelection();
    if (selection != nullptr &&
        (selection->GetWidth() != picture.GetWidth() || selection->GetHeight() != picture.GetHeight()))
      return "the selection does not have the picture's size";
    CSprite* sprite = doc.GetCurrentSprite();
    if (doc.IsCompositionMode()) {
      if (selection != nullptr) return "a selection in composition mode";
      if (sprite != nullptr && doc.GetComposition()->IndexOf(sprite) < 0)
        return "the current sprite is not in the composition";
    } else {
      if (doc.GetDisplay()->GetWidth() != picture.GetWidth() || doc.GetDisplay()->GetHeight() != picture.GetHeight())
        return "the display copy does not have the picture's size";
      if (sprite != nullptr && sprite->GetMask() != selection) return "the floating sprite's mask is not the selection";
      if (sprite != nullptr && sprite->GetOwner() != doc.GetDisplay()) return "the floating sprite draws elsewhere";
      // Under the floating sprite lies what it saved: restored, the display shows the picture.
      if (doc.GetChangedRect().IsEmpty()) {
        if (sprite != nullptr) sprite->RestoreBackground();
        const bool shows = DisplayShowsPicture();
        if (sprite != nullptr) doc.RedrawFloatingSprite();
        if (!shows) return "the display copy does not show the picture";
      }
    }
    return UndoThenRedoKeepsPixels() ? "" : "undo then redo changed the pixels";
  }

 private:
  struct Action {
    const char* name;
    std::function<void()> run;
  };

  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  COrvexKyPictureDoc& Doc() { return *document_; }
  int Width() { return Doc().GetPicture()->GetWidth(); }
  int Height() { return Doc().GetPicture()->GetHeight(); }

  std::unique_ptr<CPicture> RandomPicture(int width, int height) {
    auto picture = std::make_unique<CPicture>();
    picture->Create(width, height);
    picture->CreateAlpha();
    for (int y = 0; y < height; ++y) {
      uint8_t* row = picture->GetRow(y);
      // Few colours, so that the magic wand and similar colours find regions.
      for (int i = 0; i < width * 3; ++i) row[i] = static_cast<uint8_t>(Between(0, 3) * 85);
      uint8_t* alpha = picture->GetAlphaRow(y);
      for (int x = 0; x < width; ++x) alpha[x] = static_cast<uint8_t>(Between(0, 1) ? 255 : Between(0, 255));
    }
    return picture;
  }
  CSprite* RandomSprite() {
    auto leaf = [this] {
      auto picture = RandomPicture(Between(1, 30), Between(1, 30));
      auto* sprite = new CSprite(Between(-5, 20), Between(-5, 20));
      sprite->SetPicture(picture.get(), picture.get());
      return sprite;
    };
    if (Between(0, 3) != 0) return leaf();
    auto* group = new CSprite(0, 0);
    group->AddChild(leaf(), false);
    group->AddChild(leaf(), false);
    return group;
  }

  void Open() {
    document_ = std::make_unique<COrvexKyPictureDoc>();
    document_->AddView(&view_);
    auto picture = RandomPicture(Between(1, 24), Between(1, 24));
    picture->SetFilePath("walk.bmp");
    document_->SetPicture(picture.get());
  }
  void Close() {
    if (!document_) return;
    document_->SaveModified();
    document_->RemoveView(&view_);
    document_.reset();
  }

  bool DisplayShowsPicture() {
    const CPicture& picture = *Doc().GetPicture();
    const CPicture& display = *Doc().GetDisplay();
    const ChannelFlags& flags = Doc().GetChannelFlags();
    for (int y = 0; y < picture.GetHeight(); ++y) {
      for (int x = 0; x < picture.GetWidth(); ++x) {
        const uint8_t* in = picture.GetRow(y) + 3 * x;
        const uint8_t* out = display.GetRow(y) + 3 * x;
        if (flags.alpha) {
          const uint8_t a = picture.GetAlphaRow(y)[x];
          if (out[0] != a || out[1] != a || out[2] != a) return false;
          continue;
        }
        const int on[3] = {flags.blue, flags.green, flags.red};
        for (int c = 0; c < 3; ++c)
          if (out[c] != (on[c] ? in[c] : 0)) return false;
      }
    }
    return true;
  }

  bool UndoThenRedoKeepsPixels() {
    if (!Doc().CanUndo()) return true;
    const bool composition = Doc().IsCompositionMode();
    if (!composition) Doc().CommitDisplay();
    const PictureState before = StateOf(composition ? *Doc().ShownPicture() : *Doc().GetPicture());
    Doc().RunPictureCommand(kCmdEditUndo);
    if (!Doc().CanRedo()) return false;
    Doc().RunPictureCommand(kCmdEditRedo);
    return StateOf(composition ? *Doc().ShownPicture() : *Doc().GetPicture()) == before;
  }

  void ToggleChannel(int index) {
    ChannelFlags flags = Doc().GetChannelFlags();
    int* switches[5] = {&flags.red, &flags.green, &flags.blue, &flags.alpha, &flags.composition};
    *switches[index] = *switches[index] ? 0 : 1;
    NormalizeChannelFlags(index, &flags);
    Doc().SetChannelFlags(flags);
  }
  void Picture(int id) { Doc().RunPictureCommand(id); }
  void Sprite(int id) { Doc().RunSpriteCommand(id); }
  PictureRect RandomRect() {
    return {Between(-3, Width() + 3), Between(-3, Height() + 3), Between(-3, Width() + 3), Between(-3, Height() + 3)};
  }
  void PictureModeOnly(const std::function<void()>& action) {
    if (!Doc().IsCompositionMode()) action();
  }
  // The Composition Tools' buttons act only while the window enables them.
  void IfEnabled(bool CompositionToolsEnables::*rule, const std::function<void()>& action) {
    if (ComputeCompositionToolsEnables(&Doc()).*rule) action();
  }

  std::mt19937 random_;
  testsupport::TempFolder folder_;
  std::string selectionFile_ = folder_.File("walk.sel");
  CReadingView view_;
  std::unique_ptr<COrvexKyPictureDoc> document_;
  const std::vector<Action> actions_ = {
      {"paste a sprite", [this] { Doc().PasteSprite(RandomSprite()); }},
      {"paste", [this] { Sprite(kCmdEditPaste); }},
      {"copy", [this] { Picture(kCmdEditCopy); }},
      {"cut", [this] { Picture(kCmdEditCut); }},
      {"copy as sprite", [this] { Picture(kCmdEditCopyAsSprite); }},
      {"select all", [this] { Sprite(kCmdSelectionAll); }},
      {"select none", [this] { Sprite(kCmdSelectionNone); }},
      {"inverse", [this] { Sprite(kCmdSelectionInverse); }},
      {"similar", [this] { Sprite(kCmdSelectionSimilar); }},
      {"save the selection", [this] { Sprite(kCmdSelectionSave); }},
      {"load a selection", [this] { Sprite(kCmdSelectionLoad); }},
      {"magic wand", [this] { PictureModeOnly([this] { Doc().ShowSelectionOutline(Between(0, Width() - 1), Between(0, Height() - 1)); }); }},
      {"rectangle drag", [this] {
         ToolId = Between(0, 1) ? kToolSelectRectangle : kToolNormal;
         Doc().FinishRectangleDrag(RandomRect(), Between(0, 1) == 1);
       }},
      {"crop", [this] { PictureModeOnly([this] { Doc().CropToSelection(); }); }},
      {"rotate 90", [this] { Picture(kCmdRotate90); }},
      {"rotate -90", [this] { Picture(kCmdRotateMinus90); }},
      {"rotate 180", [this] { Picture(kCmdRotate180); }},
      {"flip horizontal", [this] { Picture(kCmdFlipHorizontal); }},
      {"flip vertical", [this] { Picture(kCmdFlipVertical); }},
      {"grey", [this] { Picture(kCmdGrayScale); }},
      {"negative", [this] { Picture(kCmdNegative); }},
      {"delete", [this] { Picture(kCmdEditDelete); }},
      {"resize", [this] { Picture(kCmdResize); }},
      {"canvas", [this] { Picture(kCmdCanvas); }},
      {"colour depth", [this] { Picture(kCmdChangeColorDepth); }},
      {"channel switch", [this] { ToggleChannel(Between(0, 3)); }},
      {"composition switch", [this] { ToggleChannel(4); }},
      {"merge", [this] { Sprite(kCmdSpriteMerge); }},
      {"sprite delete", [this] { Sprite(kCmdSpriteDelete); }},
      {"sprite copy", [this] { Sprite(kCmdSpriteCopy); }},
      {"sprite cut", [this] { Sprite(kCmdSpriteCut); }},
      {"transform the sprite", [this] { IfEnabled(&CompositionToolsEnables::leafSprite, [this] { Doc().TransformSprite(Between(0, 6), Between(-180, 180), Between(1, 20)); }); }},
      {"align the sprite", [this] { IfEnabled(&CompositionToolsEnables::alignment, [this] { Doc().AlignSprite(Between(0, 1) == 1, Between(0, 8)); }); }},
      {"click a sprite", [this] { Doc().ClickSprite(Between(0, 1) ? kKeyShift : 0, Between(-2, 26), Between(-2, 26)); }},
      {"next sprite", [this] { Doc().SelectNextSprite(); }},
      {"group", [this] { IfEnabled(&CompositionToolsEnables::group, [this] { Doc().GroupSprites(); }); }},
      {"ungroup", [this] { IfEnabled(&CompositionToolsEnables::ungroup, [this] { Doc().UngroupSprites(); }); }},
      {"explode", [this] { IfEnabled(&CompositionToolsEnables::explode, [this] { Doc().ExplodeSprites(); }); }},
      {"flatten", [this] { IfEnabled(&CompositionToolsEnables::flatten, [this] { Doc().FlattenSprites(); }); }},
      {"to front", [this] { IfEnabled(&CompositionToolsEnables::front, [this] { Doc().BringSpritesToFront(); }); }},
      {"to back", [this] { IfEnabled(&CompositionToolsEnables::back, [this] { Doc().SendSpritesToBack(); }); }},
      {"backward", [this] { IfEnabled(&CompositionToolsEnables::backward, [this] { Doc().MoveSpritesBackward(); }); }},
      {"forward", [this] { IfEnabled(&CompositionToolsEnables::forward, [this] { Doc().MoveSpritesForward(); }); }},
      {"undo", [this] { Picture(kCmdEditUndo); }},
      {"redo", [this] { Picture(kCmdEditRedo); }},
      {"close", [this] {
         Close();
         Open();
       }},
  };
};

// Seeds of walks that once failed stay in this table. Every one of 1-8 found Redo drawing the floating
// sprite a second time, so that the sprite later restored its own pixels as the picture under it.
constexpr uint32_t kSeeds[] = {1, 2, 3, 4, 5, 6, 7, 8};
constexpr int kStepsPerSeed = 400;

class DocumentWalkTest : public ::testing::TestWithParam<uint32_t> {
 protected:
  // Fresh ports and file layer for the walk, answered by the walk itself; settings in a folder of its own.
  struct FreshPorts {
    FreshPorts() {
      AppliedOptions().UndoLevel = 8;
      DocPorts() = DocumentPorts{};
      FileLayer() = FileLayerState{};
    }
    ~FreshPorts() {
      DocPorts() = DocumentPorts{};
      FileLayer() = FileLayerState{};
    }
  } ports;
  testsupport::TempSettingsStore settings;
};

TEST_P(DocumentWalkTest, EveryOrderOfCommandsKeepsTheDocumentSound) {
  DocumentWalk walk(GetParam());
  std::vector<std::string> steps;
  for (int i = 0; i < kStepsPerSeed; ++i) {
    steps.push_back(walk.Step());
    const std::string broken = walk.BrokenInvariant();
    if (broken.empty()) continue;
    std::ostringstream trace;
    for (size_t k = steps.size() > 12 ? steps.size() - 12 : 0; k < steps.size(); ++k) trace << "\n  " << k << ": " << steps[k];
    FAIL() << broken << " after step " << i << " of seed " << GetParam() << "; the last steps:" << trace.str();
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, DocumentWalkTest, ::testing::ValuesIn(kSeeds));

}  // namespace
