// A seeded random walk over the picture document's commands, in any order, in picture mode and in
// composition mode: paste and insert, selections and their files, turns, flips, resize, canvas, crop,
// colour depth, painting strokes of the drawing tools, channel and composition switches, the sprites of a
// composition (click, move, drag a handle, transform, z-order, group, flatten, delete), saving and opening
// files, undo and redo, close. After every step the document's invariants are checked, and undo then redo
// must give back what was shown. Every step is checked against the document before it: a step recorded
// for Undo must have changed the document, and a step that changed nothing must leave Undo, Redo and the
// oldest step as they were, wherever the history stands, full or not. A step that tells of refused memory
// must have been refused a block, tell it once and change nothing, its modified flag, selection and
// current sprite included; a refused step that changed nothing must tell it. Under the sanitizers a freed
// selection, sprite or picture that the document still reaches fails the walk too.
//
// The fixed table holds seeds that once failed. ORVEX_WALK_SEEDS=first-last walks a range of seeds as
// well (without it, the range CI walks), and ORVEX_WALK_STEPS=n sets the steps of every walk. Every other
// seed of the range walks with a history of two levels, which is full after two steps.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <random>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "dialogs/dialog_errors.h"
#include "docview/child_frame.h"
#include "docview/composition_tools_logic.h"
#include "docview/document_files.h"
#include "docview/document_ports.h"
#include "docview/picture_canvas.h"
#include "docview/picture_command_ids.h"
#include "docview/picture_dialog_ports.h"
#include "docview/picture_document.h"
#include "docview/picture_form.h"
#include "docview/sprite_command_ids.h"
#include "docview/tool_cursor.h"
#include "docview/tool_engine.h"
#include "docview/walk/document_state.h"
#include "engine/brush_dabs.h"
#include "engine/brush_library_list.h"
#include "engine/color_reduction.h"
#include "engine/fill_engine.h"
#include "engine/paint_host.h"
#include "engine/tool_state.h"
#include "picture/composition_history.h"
#include "picture/options.h"
#include "picture/picture_painters.h"
#include "picture/resample.h"
#include "picture/sprite.h"
#include "picture/undo_stack.h"
#include "platform/clipboard.h"
#include "platform/large_blocks.h"
#include "testsupport/failing_heap/failing_memory.h"
#include "testsupport/temp_folder.h"
#include "vyx/picture_tracker.h"
#include "vyx/testdata/qt_application.h"

// fontconfig keeps blocks it allocates on first use for the rest of the process, where the leak checker
// of the sanitizer build no longer sees them referenced; they are its own, not ours. Qt loses a half-made
// object (an image, a region, a text, a guarded pointer's count) when the memory for its next block is
// refused, which the refused-memory sweep and walk do on purpose; those blocks are Qt's too.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libQt6Gui.so\nleak:libQt6Core.so\n";
}

namespace {

// While it lives, the walk's own pictures and documents get all the memory they ask for, even inside a step
// whose memory is refused: no block is as large as the blocks it refuses.
class MemoryGiven {
 public:
  MemoryGiven() : given_(SIZE_MAX) {}

 private:
  platform::ScopedFailingBlocks given_;
};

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

// Room for what the longest step (a stroke of seven events) writes of itself in the trace.
constexpr size_t kDetailRoom = 512;

// Past every cursor id of the canvas's cursors.
constexpr int kCursorIdsEnd = 1000;

// Whether the history of the document's mode holds as many steps as it can.
bool HistoryIsFull(COrvexKyPictureDoc& document) {
  if (document.IsCompositionMode()) {
    const CCompositionHistory& history = document.GetHistory();
    return history.GetSlotCount() > 0 && history.GetPosition() == history.GetSlotCount();
  }
  const CUndoStack& undo = document.GetUndoStack();
  return undo.GetCapacity() > 0 && undo.GetTop() == undo.GetCapacity();
}

// The seeds and length of the walks, from the environment where it names them.
struct WalkPlan {
  uint32_t firstSeed = 0;
  uint32_t lastSeed = 0;
  int steps = 0;
};

// The range CI walks when the environment names none; a shorter one under the sanitizers, whose build
// walks several times slower.
#if defined(__SANITIZE_ADDRESS__)
constexpr WalkPlan kCiRange{1001, 1008, 750};
#else
constexpr WalkPlan kCiRange{1001, 1200, 750};
#endif
constexpr int kFixedSteps = 400;
constexpr int kUndoLevels = 8;

// Every other seed walks with a history that two recorded steps fill, so that steps are taken at a full
// history about as often as with room in it.
int UndoLevelsFor(uint32_t seed) { return seed % 2 == 1 ? 2 : kUndoLevels; }

// ORVEX_WALK_STEPS where it is set, else `fallback`.
int StepsFromEnvironment(int fallback) {
  const char* text = std::getenv("ORVEX_WALK_STEPS");
  if (text == nullptr) return fallback;
  char* end = nullptr;
  const long steps = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || steps < 1 || steps > 1000000) {
    ADD_FAILURE() << "ORVEX_WALK_STEPS is not a number of steps: " << text;
    return fallback;
  }
  return static_cast<int>(steps);
}

WalkPlan PlanFromEnvironment() {
  WalkPlan plan = kCiRange;
  if (const char* seeds = std::getenv("ORVEX_WALK_SEEDS")) {
    unsigned long first = 0, last = 0;
    char dash = 0;
    std::istringstream text(seeds);
    if (text >> first >> dash >> last && dash == '-' && first <= last && last <= UINT32_MAX && text.peek() == EOF) {
      plan.firstSeed = static_cast<uint32_t>(first);
      plan.lastSeed = static_cast<uint32_t>(last);
    } else {
      ADD_FAILURE() << "ORVEX_WALK_SEEDS is not first-last: " << seeds;
    }
  }
  plan.steps = StepsFromEnvironment(kCiRange.steps);
  return plan;
}

// How a walk meets a system that refuses memory: on average every `every`-th step of the commands that are
// all-or-nothing runs with its pictures' blocks (pictures, alpha planes, undo snapshots) refused from a
// random one of its first few on, or with ORVEX_REFUSED_WALK_HEAP=1 its heap buffers as well, from a random
// one of its first few dozen on.
struct Refusals {
  int every = 0;  // 0: no step is refused memory
  bool heap = false;
};

// The refusals of a seed's walk, chosen by the seed: a step in two to five is refused.
Refusals RefusalsFor(uint32_t seed) {
  const char* heap = std::getenv("ORVEX_REFUSED_WALK_HEAP");
  return {2 + static_cast<int>(seed % 4), heap != nullptr && std::string(heap) == "1"};
}

// The steps that complete or change nothing when memory is refused, and so are walked with refusals: every
// step but closing, whose fresh document the walk makes itself with all its memory.
bool MayBeRefused(const std::string& name) { return name != "close"; }

class DocumentWalk {
 public:
  explicit DocumentWalk(uint32_t seed, Refusals refusals = {})
      : random_(seed), refusals_(refusals), chance_(seed ^ 0x5bd1e995u) {
    TestApplication();
    DocPorts().askSaveDocument = [] { return false; };
    DocPorts().messageBox = [this](const char*, const std::string& text, int, int, int) {
      if (text.starts_with(kOutOfMemoryText)) ++memoryMessages_;
      return 0;
    };
    DocPorts().backgroundColor = [] { return std::array<uint8_t, 3>{40, 80, 120}; };
    DocPorts().askSavePath = [this](const NativeFileDialog& dialog) { return FileFor(dialog); };
    DocPorts().askOpenPaths = [this](const NativeFileDialog& dialog) { return FilesToOpen(dialog); };
    // Opened and sprite-edited documents become the walked one once the step is over.
    DocPorts().documentCreated = [this](COrvexKyPictureDoc* document) { arrived_.reset(document); };
    // The loader modules read the picture file as a 2-bit PNG.
    DocPorts().loadPicture = [this](const std::string&, bool, const ProgressOps*) {
      ModuleLoadResult result;
      result.picture = LoadedPicture(Between(1, 24), Between(1, 24));
      return result;
    };
    std::ofstream(pictureFile_) << "read by the loader port";
    ToolHost().foreground = [this] { return foreground_; };
    ToolHost().background = [this] { return background_; };
    ToolHost().setForeground = [this](const std::array<uint8_t, 3>& colour) { foreground_ = colour; };
    ToolHost().setBackground = [this](const std::array<uint8_t, 3>& colour) { background_ = colour; };
    GetBrushLibraryList().SelectBrush(0);
    MakeCursors();
    InstallDialogs();
    Open(false);
  }
  ~DocumentWalk() {
    Close();
    DialogPorts() = PictureDialogPorts{};
    ToolHost() = ToolHostPorts{};
    ActivePictureDocument = nullptr;
    ToolId = kToolNormal;
  }

  // Runs one step chosen at random among those of the document's mode and returns its name, with the tool
  // it used.
  std::string Step() {
    const std::vector<size_t>& choices = Doc().IsCompositionMode() ? compositionActions_ : pictureActions_;
    const Action& action = actions_[choices[Between(0, static_cast<int>(choices.size()) - 1)]];
    detail_.clear();
    if (HistoryIsFull(Doc())) ++stepsAtFullHistory_;
    const COrvexKyPictureDoc* document = document_.get();
    const DocumentState before = StateOf(Doc());
    const HistoryMarks marks = MarksOf(Doc());
    const UnrecordedState unrecorded = UnrecordedStateOf(Doc());
    const bool modified = Doc().IsModified();
    if (action.prepare) action.prepare();
    // The trace a step writes grows in room had beforehand, so that writing it never meets a refusal: steps
    // add to it and never assign it, which would let the room go.
    detail_.reserve(kDetailRoom);
    std::optional<platform::ScopedFailingBlocks> failingBlocks;
    std::optional<testsupport::ScopedFailingMemory> failingMemory;
    int allowed = 0;
    if (refusals_.every > 0 && MayBeRefused(action.name) &&
        std::uniform_int_distribution<int>(1, refusals_.every)(chance_) == 1) {
      allowed = std::uniform_int_distribution<int>(0, refusals_.heap ? 40 : 4)(chance_);
      if (refusals_.heap) {
        failingMemory.emplace(allowed);
      } else {
        failingBlocks.emplace(1, allowed);
      }
    }
    memoryMessages_ = 0;
    // A refusal a command lets escape is told by the program's event boundary, as it is here.
    try {
      action.run();
    } catch (const std::bad_alloc&) {
      ++memoryMessages_;
    }
    const int asked = failingMemory ? failingMemory->Asked() : failingBlocks ? failingBlocks->Asked() : 0;
    const bool refused = asked > allowed;
    failingMemory.reset();
    failingBlocks.reset();
    if (refused) detail_ += " (memory refused after " + std::to_string(allowed) + " allocations given)";
    if (arrived_) Adopt(std::move(arrived_));
    const bool same = document_.get() == document;
    const bool changed = same && (!(StateOf(Doc()) == before) || !(MarksOf(Doc()) == marks) ||
                                  !(UnrecordedStateOf(Doc()) == unrecorded) || Doc().IsModified() != modified);
    historyFault_ = same ? HistoryFault(before, marks, action.movesInHistory) : "";
    if (historyFault_.empty()) historyFault_ = RefusalFault(refused, same, changed);
    return action.name + detail_;
  }
  int StepsAtFullHistory() const { return stepsAtFullHistory_; }

  // The channel switches (red, green, blue, alpha, composition) and the floating or current sprite.
  std::string Describe() {
    const ChannelFlags& flags = Doc().GetChannelFlags();
    std::ostringstream text;
    text << "switches " << flags.red << flags.green << flags.blue << flags.alpha << flags.composition
         << (Doc().GetCurrentSprite() != nullptr ? ", a sprite current" : "")
         << (Doc().GetSelection() != nullptr ? ", a selection" : "");
    return text.str();
  }

  // Empty when every invariant holds, else what broke.
  std::string BrokenInvariant() {
    COrvexKyPictureDoc& doc = Doc();
    const CPicture& picture = *doc.GetPicture();
    const CSelection* selection = doc.GetSelection();
    if (!picture.HasPixels()) return "the document's picture is empty";
    if (selection != nullptr &&
        (selection->GetWidth() != picture.GetWidth() || selection->GetHeight() != picture.GetHeight()))
      return "the selection does not have the picture's size";
    CSprite* sprite = doc.GetCurrentSprite();
    if (doc.IsCompositionMode()) {
      CComposition& composition = *doc.GetComposition();
      if (selection != nullptr) return "a selection in composition mode";
      if (sprite != nullptr && composition.IndexOf(sprite) < 0) return "the current sprite is not in the composition";
      if (composition.GetCurrent() >= composition.GetSpriteCount(false)) return "the current index is past the end";
      if (composition.GetBackground() != &picture) return "the composition is not over the document's picture";
      const PictureState shown = StateOf(static_cast<const CPicture&>(composition));
      composition.RenderAll();
      if (!(StateOf(static_cast<const CPicture&>(composition)) == shown)) return "the composite does not show the sprites";
    } else {
      if (doc.GetDisplay()->GetWidth() != picture.GetWidth() || doc.GetDisplay()->GetHeight() != picture.GetHeight())
        return "the display copy does not have the picture's size";
      if (sprite != nullptr && sprite->GetMask() != selection) return "the floating sprite's mask is not the selection";
      if (sprite != nullptr && sprite->GetOwner() != doc.GetDisplay()) return "the floating sprite draws elsewhere";
      // Under the floating sprite lies what it saved: restored, the display shows the picture.
      if (doc.GetChangedRect().IsEmpty()) {
        if (sprite != nullptr) sprite->RestoreBackground();
        const std::string differs = PixelTheDisplayGetsWrong();
        if (sprite != nullptr) doc.RedrawFloatingSprite();
        if (!differs.empty()) return "the display copy does not show the picture at " + differs;
      }
    }
    if (!historyFault_.empty()) return historyFault_;
    return UndoThenRedoGivesBackWhatWasShown();
  }

 private:
  enum Mode { kEither, kPictureMode, kCompositionMode };
  struct Action {
    const char* name;
    Mode mode;
    std::function<void()> run;
    bool movesInHistory = false;  // Undo and Redo: they step through the history without recording
    std::function<void()> prepare = {};  // makes what the step takes, with all its memory, before the step
  };

  // A step recorded for Undo must have changed the document; a step that changed nothing must leave the
  // histories as they were, Redo and the oldest step included (Undo and Redo themselves move in the history
  // even where the step they take back changes nothing that shows, an alignment having put a sprite back).
  std::string HistoryFault(const DocumentState& before, const HistoryMarks& marks, bool movesInHistory) {
    if (!(StateOf(Doc()) == before)) return "";
    const HistoryMarks now = MarksOf(Doc());
    if (now.Recorded(marks)) return "a step that changed nothing was recorded for Undo";
    if (!movesInHistory && !(now == marks)) return "a step that changed nothing changed the history";
    return "";
  }

  // The canvas's cursors are made once and kept; one the memory refuses falls back to the arrow and says
  // nothing, as a paint does. They are made beforehand with all their memory, so that a refused step that
  // says nothing is a document command's fault.
  static void MakeCursors() {
    const MemoryGiven given;
    for (int id = 0; id < kCursorIdsEnd; ++id) ToolCursor(id);
  }

  int DialogRefused() {
    ++memoryMessages_;
    return 2;
  }

  // A step tells of refused memory only when a block was refused, at most once, and then changes nothing;
  // a refused step that left its document as it was tells it. Refused heap buffers also reach what the
  // views draw over the picture (a tracker, an outline, a repaint request), which is given up silently and
  // shown at the next paint: with them a step that changed nothing may say nothing (the memory sweep holds
  // each command to telling from a known state).
  std::string RefusalFault(bool refused, bool same, bool changed) const {
    if (memoryMessages_ == 0) {
      const bool silent = refused && same && !changed && !refusals_.heap;
      return silent ? "a refused step that changed nothing said nothing" : "";
    }
    if (!refused) return "a step given all its memory told of refused memory";
    if (memoryMessages_ > 1) return "a refused step told of it " + std::to_string(memoryMessages_) + " times";
    if (changed) return "a step that told of refused memory changed the document, its history or its modified flag";
    return "";
  }

  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  COrvexKyPictureDoc& Doc() { return *document_; }
  int Width() { return Doc().GetPicture()->GetWidth(); }
  int Height() { return Doc().GetPicture()->GetHeight(); }

  std::unique_ptr<CPicture> RandomPicture(int width, int height) {
    const MemoryGiven given;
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
  // A picture as a loader module gives it: a 2-bit PNG with its file facts.
  std::unique_ptr<CPicture> LoadedPicture(int width, int height) {
    auto picture = RandomPicture(width, height);
    picture->SetFormatName("PNG");
    picture->SetFilePath(pictureFile_.c_str());
    SetPictureBitCount(picture.get(), 2);
    picture->SetResolution(150);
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

  // A fresh document: a loaded picture, or a composition of a few sprites over one.
  void Open(bool composition) {
    std::unique_ptr<COrvexKyPictureDoc> document = MakeDocument(composition);
    Adopt(std::move(document));
  }
  std::unique_ptr<COrvexKyPictureDoc> MakeDocument(bool composition) {
    const MemoryGiven given;
    auto document = std::make_unique<COrvexKyPictureDoc>();
    document->SetPicture(LoadedPicture(Between(1, 24), Between(1, 24)).get());
    if (composition) {
      auto built = std::make_unique<CComposition>();
      built->AdoptBackground(RandomPicture(Between(1, 24), Between(1, 24)));
      for (int n = Between(0, 4); n > 0; --n) built->AddSprite(RandomSprite(), false);
      built->SetFilePath(compositionFile_.c_str());
      document->SetComposition(std::move(built));
    }
    return document;
  }
  // The document is shown in a child frame, whose canvas the drawing tools work through, and in a view
  // that reads what it shows.
  void Adopt(std::unique_ptr<COrvexKyPictureDoc> document) {
    Close();
    document_ = std::move(document);
    view_ = std::make_unique<CReadingView>();
    document_->AddView(view_.get());
    frame_ = std::make_unique<CChildFrame>(document_.get());
    frame_->resize(320, 260);
    frame_->show();
    QApplication::processEvents();
  }
  void Close() {
    if (!document_) return;
    document_->SaveModified();
    frame_.reset();
    view_.reset();
    document_.reset();
  }

  std::string FileFor(const NativeFileDialog& dialog) {
    const std::string extension = dialog.defaultExtension;
    if (extension == "SEL") return selectionFile_;
    if (extension == "OVS") return spriteFile_;
    if (extension == "OVC") return compositionFile_;
    return "";
  }
  // The selection or sprite file the dialog asks for, or some of the files the walk has to insert and open.
  std::vector<std::string> FilesToOpen(const NativeFileDialog& dialog) {
    const std::string file = FileFor(dialog);
    if (!file.empty()) return {file};
    std::vector<std::string> files;
    for (const std::string* path : {&compositionFile_, &spriteFile_, &pictureFile_})
      if (Between(0, 1) == 1) files.push_back(*path);
    if (!dialog.multiple && files.size() > 1) files.resize(1);
    return files;
  }

  void InstallDialogs() {
    // The dialogs answer with what their Apply does, at sizes the walk chooses.
    PictureDialogPorts& dialogs = DialogPorts();
    // A dialog refused memory says so once, as the dialogs do.
    dialogs.resize = [this](CPicture* picture, ReshapeUndo undo) {
      CPicture resized;
      const int width = Between(1, 24), height = Between(1, 24);
      if (!ScalePictureWithAlphaInto(&resized, picture, width, height, nullptr) || !undo(width, height))
        return DialogRefused();
      picture->Take(resized);
      return 1;
    };
    // The canvas is made whole, file texts included, before the undo snapshot: nothing can fail after it.
    dialogs.canvas = [this](CPicture* picture, ReshapeUndo undo) {
      CPicture canvas;
      if (canvas.Create(Between(1, 24), Between(1, 24)) != 1 || canvas.CreateAlpha() != 1) return DialogRefused();
      CopyPictureBlock(&canvas, Between(-4, 4), Between(-4, 4), picture->GetWidth(), picture->GetHeight(), picture, 0, 0);
      CopyPictureTexts(&canvas, picture);
      if (!undo(canvas.GetWidth(), canvas.GetHeight())) return DialogRefused();
      picture->Take(canvas);
      return 1;
    };
    // Change Color Depth reduces the colours in a copy that the picture takes over, as the dialog does.
    dialogs.changeColorDepth = [this](CPicture* picture, WholeUndo undo) {
      const int colours = Between(2, 16);
      try {
        return ReduceColorsOfCopy(picture, colours, 0, nullptr, undo) == 1 ? 1 : 2;
      } catch (const std::bad_alloc&) {
        return DialogRefused();
      }
    };
    // Colors Enhancement and Rotate change the display copy; the document commits what the switches allow.
    // Colors Enhancement changes the selected pixels only, as the dialog does.
    dialogs.adjustColors = [this](CPicture* display, bool, bool, bool, const CSelection* selection, RectUndo undo) {
      undo(0, 0, display->GetWidth(), display->GetHeight());
      const auto shift = static_cast<uint8_t>(Between(1, 200));
      const bool masked = selection != nullptr && selection->HasMask();
      for (int y = 0; y < display->GetHeight(); ++y)
        for (int x = 0; x < display->GetWidth(); ++x)
          if (!masked || selection->MaskRow(y)[x] != 0)
            for (int c = 0; c < 3; ++c) display->GetRow(y)[x * 3 + c] += shift;
      return 1;
    };
    dialogs.rotate = [](CPicture* display, const CSelection*, WholeUndo undo) {
      undo();
      FlipPictureVertical(display);
      return 1;
    };
  }

  // The first pixel where the display copy does not show the picture as the switches say, or empty.
  std::string PixelTheDisplayGetsWrong() {
    const CPicture& picture = *Doc().GetPicture();
    const CPicture& display = *Doc().GetDisplay();
    const ChannelFlags& flags = Doc().GetChannelFlags();
    for (int y = 0; y < picture.GetHeight(); ++y) {
      for (int x = 0; x < picture.GetWidth(); ++x) {
        const uint8_t* in = picture.GetRow(y) + 3 * x;
        const uint8_t* out = display.GetRow(y) + 3 * x;
        if (flags.alpha) {
          const uint8_t a = picture.GetAlphaRow(y)[x];
          if (out[0] == a && out[1] == a && out[2] == a) continue;
        } else if (out[0] == (flags.blue ? in[0] : 0) && out[1] == (flags.green ? in[1] : 0) &&
                   out[2] == (flags.red ? in[2] : 0)) {
          continue;
        }
        return "(" + std::to_string(x) + ", " + std::to_string(y) + ") of " + std::to_string(picture.GetWidth()) +
               " x " + std::to_string(picture.GetHeight());
      }
    }
    return "";
  }

  // Edit > Undo, when enabled, acts, and Edit > Redo then gives back what was shown before it.
  std::string UndoThenRedoGivesBackWhatWasShown() {
    if (!Doc().IsPictureCommandEnabled(kCmdEditUndo)) return "";
    if (Doc().IsCompositionMode()) {
      const CompositionState before = StateOf(*Doc().GetComposition());
      Doc().RunPictureCommand(kCmdEditUndo);
      if (!Doc().RunPictureCommand(kCmdEditRedo)) return "Undo was enabled but did nothing";
      return StateOf(*Doc().GetComposition()) == before ? "" : "undo then redo changed the composition";
    }
    Doc().CommitDisplay();
    const PictureState before = StateOf(*Doc().GetPicture());
    Doc().RunPictureCommand(kCmdEditUndo);
    if (!Doc().RunPictureCommand(kCmdEditRedo)) return "Undo was enabled but did nothing";
    return StateOf(*Doc().GetPicture()) == before ? "" : "undo then redo changed the picture";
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
  // The Composition Tools' buttons act only while the window enables them.
  void IfEnabled(bool CompositionToolsEnables::*rule, const std::function<void()>& action) {
    if (ComputeCompositionToolsEnables(&Doc()).*rule) action();
  }
  // A press, a few moves with the button held and a release of a drawing tool on the canvas, as the mouse
  // gives them, with a brush of a random size.
  void Stroke() {
    static constexpr int kTools[] = {kToolFreehandDots, kToolFreehand, kToolLasso,   kToolMagicWand, kToolMix,
                                     kToolSmudge,       kToolReplace,  kToolClone,   kToolLine,      kToolFilledPolygon,
                                     kToolLight,        kToolFill,     kToolDropper, kToolContrast,  kToolPolygon};
    const int tool = kTools[Between(0, static_cast<int>(std::size(kTools)) - 1)];
    TheFillState.fillType = Between(0, kFillTypeCount - 1);
    SetCurrentTool(tool, 0);
    detail_ += " with tool " + std::to_string(tool) + ", fill " + std::to_string(TheFillState.fillType);
    const int width = Between(1, 6), height = Between(1, 6);
    {
      // The brush is made with all its memory, as the brush window makes it before any stroke.
      const MemoryGiven given;
      GetCurrentPaintBrush().SetShape(width, height, Between(0, 100), Between(0, 100));
    }
    detail_ += ", brush " + std::to_string(width) + " x " + std::to_string(height) + " at";
    CPictureCanvas* canvas = frame_->Form()->Canvas();
    const int button = Between(0, 3) == 0 ? kToolButtonRight : kToolButtonLeft;
    const int keys = Between(0, 3) == 0 ? kToolKeyShift : 0;
    auto event = [&](int flags, int move) {
      const int x = Between(-2, Width() + 1), y = Between(-2, Height() + 1);
      detail_ += " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
      const QPoint at = canvas->PictureToClient(x, y);
      canvas->ToolEvent(flags, at.x(), at.y(), move);
    };
    event(button | keys, 0);
    for (int n = Between(0, 5); n > 0; --n) event(button | keys, 1);
    event(0, 0);
    SetCurrentTool(kToolNormal, 0);
  }
  // A press on one of the handles of the sprites' frame on the canvas, a move with the button held and
  // a release, as the mouse gives them.
  void DragTrackerHandle() {
    CPictureCanvas* canvas = frame_->Form()->Canvas();
    const CPictureTracker* tracker = canvas->Tracker();
    if (tracker == nullptr) return;
    const int handle = Between(0, 7);
    const QPoint from =
        ComputeHandleRect(handle, tracker->Left(), tracker->Top(), tracker->Right(), tracker->Bottom()).center();
    const QPoint to = from + QPoint(Between(-12, 12), Between(-12, 12));
    detail_ += " " + std::to_string(handle) + " by (" + std::to_string(to.x() - from.x()) + ", " +
              std::to_string(to.y() - from.y()) + ")";
    const auto send = [canvas](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
      QMouseEvent event(type, at, canvas->mapToGlobal(at), Qt::LeftButton, held, {});
      QApplication::sendEvent(canvas, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
  }
  // A module's sprite service: the sprite is recorded, then changed.
  void ChangeSpriteAsAModule() {
    CSprite* sprite = Doc().GetCurrentSprite();
    if (sprite == nullptr || sprite->GetChildCount() > 0 || Doc().PushSpriteUndo(sprite) != 1) return;
    const int shift = Between(1, 255);
    for (int y = 0; y < sprite->CPicture::GetHeight(); ++y)
      for (int i = 0; i < sprite->CPicture::GetWidth() * 3; ++i) sprite->GetRow(y)[i] += static_cast<uint8_t>(shift);
    Doc().RefreshComposition();
  }

  std::mt19937 random_;
  Refusals refusals_;
  std::mt19937 chance_;  // apart from random_, so that a seed takes the same steps with refusals or without
  testsupport::TempFolder folder_;
  const std::string selectionFile_ = folder_.File("walk.sel");
  const std::string spriteFile_ = folder_.File("walk.ovs");
  const std::string compositionFile_ = folder_.File("walk.ovc");
  const std::string pictureFile_ = folder_.File("photo.png");
  std::array<uint8_t, 3> foreground_{0, 0, 255};
  std::array<uint8_t, 3> background_{255, 255, 0};
  std::unique_ptr<CReadingView> view_;
  std::unique_ptr<COrvexKyPictureDoc> document_;
  std::unique_ptr<CChildFrame> frame_;
  std::unique_ptr<COrvexKyPictureDoc> arrived_;
  std::unique_ptr<CSprite> preparedSprite_;  // the sprite the next paste takes
  std::string detail_;  // what the step chose, for the trace
  std::string historyFault_;  // what the last step did wrong to the history, or empty
  int stepsAtFullHistory_ = 0;
  int memoryMessages_ = 0;  // the memory messages the step told
  const std::vector<Action> actions_ = {
      {"paste a sprite", kEither, [this] { Doc().PasteSprite(preparedSprite_.release()); }, false,
       [this] { preparedSprite_.reset(RandomSprite()); }},
      {"paste", kEither, [this] { Sprite(kCmdEditPaste); }},
      {"copy", kEither, [this] { Picture(kCmdEditCopy); }},
      {"cut", kEither, [this] { Picture(kCmdEditCut); }},
      {"copy as sprite", kEither, [this] { Picture(kCmdEditCopyAsSprite); }},
      {"insert", kEither, [this] { Sprite(kCmdInsert); }},
      {"insert a sprite", kEither, [this] { Sprite(kCmdInsertSprite); }},
      {"select all", kEither, [this] { Sprite(kCmdSelectionAll); }},
      {"select none", kEither, [this] { Sprite(kCmdSelectionNone); }},
      {"inverse", kEither, [this] { Sprite(kCmdSelectionInverse); }},
      {"similar", kPictureMode, [this] { Sprite(kCmdSelectionSimilar); }},
      {"save the selection", kPictureMode, [this] { Sprite(kCmdSelectionSave); }},
      {"load a selection", kPictureMode, [this] { Sprite(kCmdSelectionLoad); }},
      {"magic wand", kPictureMode, [this] { Doc().ShowSelectionOutline(Between(0, Width() - 1), Between(0, Height() - 1)); }},
      {"rectangle drag", kEither, [this] {
         static constexpr int kTools[] = {kToolNormal, kToolSelectRectangle, kToolFilledRectangle, kToolFilledEllipse,
                                          kToolRectangle, kToolEllipse};
         ToolId = kTools[Between(0, static_cast<int>(std::size(kTools)) - 1)];
         TheFillState.fillType = Between(0, kFillTypeCount - 1);
         detail_ += " with tool " + std::to_string(ToolId) + ", fill " + std::to_string(TheFillState.fillType);
         // The canvas takes the painting colours at the press that starts the drag.
         frame_->Form()->Canvas()->TakePaintingColor(Between(0, 1) ? kToolButtonLeft : kToolButtonRight);
         const bool resize = Between(0, 1) == 1;
         const PictureRect rect = RandomRect();
         detail_ += " from (" + std::to_string(rect.left) + ", " + std::to_string(rect.top) + ") to (" +
                    std::to_string(rect.right) + ", " + std::to_string(rect.bottom) + "), brush " +
                    std::to_string(GetCurrentPaintBrush().GetWidth()) + " x " +
                    std::to_string(GetCurrentPaintBrush().GetHeight());
         Doc().FinishRectangleDrag(rect, resize);
         ToolId = kToolNormal;
       }},
      {"move the sprites", kCompositionMode, [this] {
         ToolId = kToolNormal;
         const PictureRect band = Doc().GetBandRect();
         const int dx = Between(-6, 6), dy = Between(-6, 6);
         Doc().FinishRectangleDrag({band.left + dx, band.top + dy, band.right + dx, band.bottom + dy}, false);
       }},
      {"drag a handle of the frame", kCompositionMode, [this] { DragTrackerHandle(); }},
      {"stroke", kPictureMode, [this] { Stroke(); }},
      {"crop", kPictureMode, [this] { Doc().CropToSelection(); }},
      {"rotate 90", kPictureMode, [this] { Picture(kCmdRotate90); }},
      {"rotate -90", kPictureMode, [this] { Picture(kCmdRotateMinus90); }},
      {"rotate 180", kPictureMode, [this] { Picture(kCmdRotate180); }},
      {"rotate dialog", kPictureMode, [this] { Picture(kCmdRotateDialog); }},
      {"flip horizontal", kPictureMode, [this] { Picture(kCmdFlipHorizontal); }},
      {"flip vertical", kPictureMode, [this] { Picture(kCmdFlipVertical); }},
      {"grey", kPictureMode, [this] { Picture(kCmdGrayScale); }},
      {"negative", kPictureMode, [this] { Picture(kCmdNegative); }},
      {"colours", kPictureMode, [this] { Picture(kCmdColorsAdjust); }},
      {"delete", kEither, [this] { Picture(kCmdEditDelete); }},
      {"resize", kPictureMode, [this] { Picture(kCmdResize); }},
      {"canvas", kPictureMode, [this] { Picture(kCmdCanvas); }},
      {"colour depth", kPictureMode, [this] { Picture(kCmdChangeColorDepth); }},
      {"channel switch", kEither, [this] { ToggleChannel(Between(0, 3)); }},
      // Entered twice as often as left, so that the walk spends about as many steps in either mode.
      {"composition switch", kPictureMode, [this] { ToggleChannel(4); }},
      {"composition switch again", kPictureMode, [this] { ToggleChannel(4); }},
      {"composition switch", kCompositionMode, [this] { ToggleChannel(4); }},
      {"merge", kPictureMode, [this] { Sprite(kCmdSpriteMerge); }},
      {"sprite delete", kEither, [this] { Sprite(kCmdSpriteDelete); }},
      {"sprite copy", kEither, [this] { Sprite(kCmdSpriteCopy); }},
      {"sprite cut", kEither, [this] { Sprite(kCmdSpriteCut); }},
      {"sprite edit", kEither, [this] { Sprite(kCmdSpriteEdit); }},
      {"sprite save", kEither, [this] { Sprite(kCmdSpriteSave); }},
      {"composition save", kCompositionMode, [this] { Sprite(kCmdCompositionSave); }},
      {"open a file", kEither, [this] {
         const std::vector<std::string> files = FilesToOpen(NativeFileDialog{});
         if (!files.empty()) OpenAnyFile(files.front(), false);
       }},
      {"transform the sprite", kEither, [this] { IfEnabled(&CompositionToolsEnables::leafSprite, [this] { Doc().TransformSprite(Between(0, 6), Between(-180, 180), Between(1, 20)); }); }},
      {"align the sprite", kEither, [this] { IfEnabled(&CompositionToolsEnables::alignment, [this] { Doc().AlignSprite(Between(0, 1) == 1, Between(0, 8)); }); }},
      {"a module changes the sprite", kCompositionMode, [this] { ChangeSpriteAsAModule(); }},
      {"click a sprite", kCompositionMode, [this] { Doc().ClickSprite(Between(0, 1) ? kKeyShift : 0, Between(-2, 26), Between(-2, 26)); }},
      {"next sprite", kCompositionMode, [this] { Doc().SelectNextSprite(); }},
      {"group", kCompositionMode, [this] { IfEnabled(&CompositionToolsEnables::group, [this] { Doc().GroupSprites(); }); }},
      {"ungroup", kCompositionMode, [this] { IfEnabled(&CompositionToolsEnables::ungroup, [this] { Doc().UngroupSprites(); }); }},
      {"explode", kCompositionMode, [this] { IfEnabled(&CompositionToolsEnables::explode, [this] { Doc().ExplodeSprites(); }); }},
      {"flatten", kCompositionMode, [this] { IfEnabled(&CompositionToolsEnables::flatten, [this] { Doc().FlattenSprites(); }); }},
      {"to front", kCompositionMode, [this] { IfEnabled(&CompositionToolsEnables::front, [this] { Doc().BringSpritesToFront(); }); }},
      {"to back", kCompositionMode, [this] { IfEnabled(&CompositionToolsEnables::back, [this] { Doc().SendSpritesToBack(); }); }},
      {"backward", kCompositionMode, [this] { IfEnabled(&CompositionToolsEnables::backward, [this] { Doc().MoveSpritesBackward(); }); }},
      {"forward", kCompositionMode, [this] { IfEnabled(&CompositionToolsEnables::forward, [this] { Doc().MoveSpritesForward(); }); }},
      {"undo", kEither, [this] { Picture(kCmdEditUndo); }, true},
      {"undo again", kEither, [this] { Picture(kCmdEditUndo); }, true},
      {"redo", kEither, [this] { Picture(kCmdEditRedo); }, true},
      {"close", kEither, [this] { Open(Between(0, 1) == 1); }},
  };
  // The actions of each mode, as indices into the list.
  const std::vector<size_t> pictureActions_ = ActionsOf(kPictureMode);
  const std::vector<size_t> compositionActions_ = ActionsOf(kCompositionMode);
  std::vector<size_t> ActionsOf(Mode mode) const {
    std::vector<size_t> chosen;
    for (size_t i = 0; i < actions_.size(); ++i)
      if (actions_[i].mode == kEither || actions_[i].mode == mode) chosen.push_back(i);
    return chosen;
  }
};

// Fresh ports, file layer, clipboard and drawing state for a walk, so that a seed walks the same whatever
// ran before it; settings in a folder of their own.
class WalkEnvironment {
 public:
  explicit WalkEnvironment(int undoLevels) {
    AppliedOptions().UndoLevel = undoLevels;
    DocPorts() = DocumentPorts{};
    FileLayer() = FileLayerState{};
    platform::InstallClipboardBackend(&clipboard_);
    SetCurrentTool(kToolNormal, 0);
    GridSwitch = 0;
    Tolerance = 10;
    DisplayedColors = DisplayedColorPair{};
    TheFillState = FillState{};
    GetCurrentPaintBrush().SetShape(1, 1, 0, 0);
  }
  ~WalkEnvironment() {
    platform::InstallClipboardBackend(nullptr);
    DocPorts() = DocumentPorts{};
    FileLayer() = FileLayerState{};
  }

 private:
  testsupport::TempSettingsStore settings_;
  platform::MemoryClipboard clipboard_;
};

struct WalkOutcome {
  std::string broken;  // empty when every step kept the document sound, else what broke and the last steps
  int stepsAtFullHistory = 0;
};

// Walks one seed with a history of the given levels. A step refused memory must leave the document sound as
// every step does (whole, its display copy showing its picture) and, when it changed nothing, its history as
// it was; the checks after it, undo then redo among them, run with all the memory they ask for.
WalkOutcome Walk(uint32_t seed, int steps, int undoLevels, Refusals refusals = {}) {
  WalkEnvironment environment(undoLevels);
  DocumentWalk walk(seed, refusals);
  std::vector<std::string> names;
  for (int i = 0; i < steps; ++i) {
    names.push_back(walk.Step());
    const std::string broken = walk.BrokenInvariant();
    if (broken.empty()) continue;
    std::ostringstream trace;
    trace << broken << " after step " << i << " of seed " << seed << " (" << walk.Describe() << ", " << undoLevels
          << " undo levels); the last steps:";
    for (size_t k = names.size() > 12 ? names.size() - 12 : 0; k < names.size(); ++k) trace << "\n  " << k << ": " << names[k];
    return {trace.str(), walk.StepsAtFullHistory()};
  }
  return {"", walk.StepsAtFullHistory()};
}

// Seeds of walks that once failed stay in this table. Every one of 1-8 found Redo drawing the floating
// sprite a second time, so that the sprite later restored its own pixels as the picture under it. Walking
// composition mode, painting and files as well, they and the others found: Undo enabled but doing nothing
// after a z-order change and a paste (4, 9, 15); Redo of a flatten losing a later move (5, 28, 46); a group
// sprite file opening as an empty picture (1, 72); fills and outlines painting outside their snapshot (16,
// 54, 152, 245); and Undo losing the picture's file facts (nearly every seed).
constexpr uint32_t kSeeds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 28, 46, 54, 72, 152, 245};

// One program run walks the whole table: under the sanitizers starting a program costs as much as a walk.
TEST(DocumentWalkTest, SeedsThatOnceFailedKeepTheDocumentSound) {
  for (uint32_t seed : kSeeds) {
    const WalkOutcome outcome = Walk(seed, StepsFromEnvironment(kFixedSteps), kUndoLevels);
    EXPECT_TRUE(outcome.broken.empty()) << outcome.broken;
  }
}

// The range is walked in parts, so that CTest runs them side by side; each part takes every kRangeParts-th
// seed. Every seed that fails is reported.
constexpr int kRangeParts = 4;

class DocumentWalkRangeTest : public ::testing::TestWithParam<int> {};

TEST_P(DocumentWalkRangeTest, EverySeedOfTheRangeKeepsTheDocumentSound) {
  const WalkPlan plan = PlanFromEnvironment();
  int shortWalks = 0, stepsAtFullHistory = 0;
  for (uint64_t seed = plan.firstSeed + GetParam(); seed <= plan.lastSeed; seed += kRangeParts) {
    const int levels = UndoLevelsFor(static_cast<uint32_t>(seed));
    const WalkOutcome outcome = Walk(static_cast<uint32_t>(seed), plan.steps, levels);
    EXPECT_TRUE(outcome.broken.empty()) << outcome.broken;
    if (levels == kUndoLevels) continue;
    ++shortWalks;
    stepsAtFullHistory += outcome.stepsAtFullHistory;
  }
  // The short histories were walked while full, not only on their way there.
  if (shortWalks > 0) {
    EXPECT_GT(stepsAtFullHistory, shortWalks * plan.steps / 10);
  }
}

INSTANTIATE_TEST_SUITE_P(Parts, DocumentWalkRangeTest, ::testing::Range(0, kRangeParts));

// The seeds walked with refused memory when the environment names none (ORVEX_REFUSED_WALK_SEEDS=first-last
// names others); fewer under the sanitizers.
#if defined(__SANITIZE_ADDRESS__)
constexpr WalkPlan kRefusedRange{5001, 5004, 400};
#else
constexpr WalkPlan kRefusedRange{5001, 5040, 400};
#endif

// Seeds of refused walks that once failed, walked before the range: a merge of a sprite off the picture
// (5065) and Colors Enhancement of a selection with no pixel (5163) told of refused memory that was never
// refused; a clone tool's refused cursor (6068) was taken for a command that said nothing.
constexpr uint32_t kRefusedSeeds[] = {5065, 5163, 6068};
// Seeds that once failed with the heap's buffers refused as well, walked so always: a sprite file whose
// document the memory refused was told so and then tried by the loaders, told again (5026); a repaint
// refused after a polygon was told although the polygon was done (5056); a gradient fill refused halfway
// left its paint on the display copy (5065); a flatten refused its flat sprite's picture left the current
// sprite dropped and its step begun (5012); a crop's new title refused by its frame was told after the crop
// (5284); a composition Undo refused on the way dropped the current sprite (5044); a quarter turn refused
// on the way kept its begun step and the modified flag it set (5344); a filled polygon refused halfway
// through its fill left its paint on the display copy (5809); a frame-handle drag refused on its way left
// its composition step begun, which a later step recorded against a move (5201); an order change whose
// comparison was refused was recorded though nothing moved (5880); a Rotate dialog refused inside kept its
// snapshot and the modified flag (6037); explode, group and a shift-click refused after the sprites
// changed left the current sprite outside the composition or the selection unshown (7337, 10219, 13342).
constexpr uint32_t kHeapRefusedSeeds[] = {5012, 5026, 5044, 5056, 5065, 5201, 5284, 5344,
                                          5809, 5880, 6037, 7337, 10219, 13342};

TEST(DocumentWalkTest, StepsRefusedMemoryKeepTheDocumentSound) {
  WalkPlan plan = kRefusedRange;
  if (const char* seeds = std::getenv("ORVEX_REFUSED_WALK_SEEDS")) {
    unsigned long first = 0, last = 0;
    char dash = 0;
    std::istringstream text(seeds);
    ASSERT_TRUE(text >> first >> dash >> last && dash == '-' && first <= last && last <= UINT32_MAX)
        << "ORVEX_REFUSED_WALK_SEEDS is not first-last: " << seeds;
    plan.firstSeed = static_cast<uint32_t>(first);
    plan.lastSeed = static_cast<uint32_t>(last);
  }
  plan.steps = StepsFromEnvironment(plan.steps);
  const auto walk = [&plan](uint32_t seed, bool heap) {
    Refusals refusals = RefusalsFor(seed);
    refusals.heap = refusals.heap || heap;
    const WalkOutcome outcome = Walk(seed, plan.steps, UndoLevelsFor(seed), refusals);
    EXPECT_TRUE(outcome.broken.empty()) << outcome.broken;
  };
  for (uint32_t seed : kRefusedSeeds) walk(seed, false);
  for (uint32_t seed : kHeapRefusedSeeds) walk(seed, true);
  for (uint64_t seed = plan.firstSeed; seed <= plan.lastSeed; ++seed) walk(static_cast<uint32_t>(seed), false);
}

}  // namespace
