// The picture document's pixel commands: grey scale, negative, flips, turns, undo and redo.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <vector>

#include "docview/document_files.h"
#include "docview/picture_command_ids.h"
#include "docview/picture_dialog_ports.h"
#include "docview/picture_document.h"
#include "engine/pixel_ops.h"
#include "picture/picture_memory.h"
#include "picture/sprite.h"
#include "platform/ui_hooks.h"

namespace {

// Turns a menu command id into a change of the picture: RunPictureCommand asks
// IsPictureCommandEnabled, then calls the matching handler. The colour changes and the horizontal
// flip hand a row function to RunPixelCommand, which saves an undo step, edits the display copy
// row by row and commits it. The vertical flip keeps the same order itself because it needs two
// rows at once. Turns work on the stored picture and rebuild the display copy afterwards. Undo and
// redo step the composition's history or the picture's, depending on the mode.
constexpr int kProgressRows = 10;

// Busy state and wait cursor for the life of a command.
class BusyScope {
 public:
  // The wait cursor member is built before this body runs and destroyed after the destructor's
  // body, so the busy state lies inside the cursor's life. Both end on an early return or an
  // exception too.
  BusyScope() { platform::BeginBusy(); }
  ~BusyScope() { platform::EndBusy(); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  platform::WaitCursorScope wait_;
};

// Reports rows to the main window's gauge every few rows.
class RowProgress {
 public:
  // The main window may offer no gauge, or one without some of its functions, so each pointer is
  // tested before use.
  RowProgress(int first, int last) : ops_(platform::Ui().MainWindowProgress()) {
    if (ops_ != nullptr && ops_->SetRange != nullptr) ops_->SetRange(first, last);
  }
  // Takes the same row numbers as the range given to the constructor, not a count from zero. With
  // rows 25 to 48 the gauge steps at 30 and 40.
  void Row(int y) {
    if (ops_ != nullptr && ops_->Step != nullptr && y % kProgressRows == 0) ops_->Step(y);
  }
  const ProgressOps* Ops() const { return ops_; }

 private:
  const ProgressOps* ops_;
};

}  // namespace

// Gives the area a command works on, with right and bottom one past the end. Without a usable
// selection it is the whole picture; with one it is the tight box around the nonzero mask bytes. A
// selection whose box holds no such byte gives an empty rectangle, on which the callers stop.
PictureRect COrvexKyPictureDoc::CommandBox() const {
  const CSelection* selection = selection_.get();
  if (selection == nullptr || !selection->HasMask() || selection->IsBoxEmpty()) {
    return {0, 0, static_cast<int>(picture_.GetWidth()), static_cast<int>(picture_.GetHeight())};
  }
  // The box's edges are inclusive, but a rectangle's box ends one past its last column and row: the
  // selected pixels inside it give the exact extent, so flips mirror exactly what is selected.
  const int left = std::max(0, selection->XMin());
  // XMax is inclusive, hence the 1 added: a selection box of columns 2 to 5 is searched as 2 up to
  // 6. Both ends are also held to the picture's own columns.
  const int right = std::min<int>(picture_.GetWidth(), selection->XMax() + 1);
  // Starts inside out, left at the far right and right at the far left, so that the first row with
  // a selected pixel sets both edges through min and max.
  PictureRect extent{right, 0, left, 0};
  bool any = false;
  for (int y = std::max(0, selection->YMin()); y <= selection->YMax() && y < picture_.GetHeight(); ++y) {
    const uint8_t* mask = selection->MaskRow(y).data();
    const uint8_t* first = std::find_if(mask + left, mask + right, [](uint8_t byte) { return byte != 0; });
    if (first == mask + right) continue;
    // Searching backwards and taking base() gives one past the last selected column. If only
    // columns 3 and 4 are set, first is at 3 and last at 5.
    const uint8_t* last = std::find_if(std::make_reverse_iterator(mask + right), std::make_reverse_iterator(first),
                                       [](uint8_t byte) { return byte != 0; }).base();
    // Only the first row with a selected pixel sets the top, while each later one moves the bottom
    // on. Empty rows between them stay in the box.
    if (!any) extent.top = y;
    any = true;
    extent.bottom = y + 1;
    extent.left = std::min<int>(extent.left, static_cast<int>(first - mask));
    extent.right = std::max<int>(extent.right, static_cast<int>(last - mask));
  }
  return any ? extent : PictureRect{};
}

// Calls the row function once for each row of the command box with the display row to change, the
// stored row to read, the mask row or null, and the column range, right end excluded. The box is a
// rectangle, so with a mask the function itself must pass over pixels whose mask byte is 0.
void COrvexKyPictureDoc::RunPixelCommand(
    const std::function<void(uint8_t*, const uint8_t*, const uint8_t*, int, int)>& row) {
  if (IsCompositionMode() || picture_.GetWidth() == 0) return;
  BusyScope busy;
  const PictureRect box = CommandBox();
  if (box.IsEmpty()) return;
  // The same three tests as in CommandBox, so a null mask goes together with the whole picture as
  // the box.
  const bool masked = selection_ != nullptr && selection_->HasMask() && !selection_->IsBoxEmpty();
  PictureRefusalWatch refusals;
  // The undo step has to be taken before the first row is changed, or it would hold edited pixels.
  // If it is refused, nothing has been touched yet.
  if (!SaveStepUndo(box.left, box.top, box.right, box.bottom, 0)) {
    ReportRefusedPicture(refusals);
    return;
  }
  RowProgress progress(box.top, box.bottom);
  for (int y = box.top; y < box.bottom; ++y) {
    const uint8_t* mask = masked ? selection_->MaskRow(y).data() : nullptr;
    row(display_.GetRow(y), picture_.GetRow(y), mask, box.left, box.right);
    progress.Row(y);
  }
  CommitDisplay();
  UpdateViews(nullptr, nullptr);
}

void COrvexKyPictureDoc::OnGrayScale() {
  // The mean is taken of the stored colours, so a switched-off channel still counts in it.
  if (flags_.alpha) return;
  // Blue, green, red: the order of the three bytes of a pixel, so on[c] speaks for byte c.
  const bool on[3] = {flags_.blue != 0, flags_.green != 0, flags_.red != 0};
  RunPixelCommand([&on](uint8_t* shown, const uint8_t* stored, const uint8_t* mask, int left, int right) {
    for (int x = left; x < right; ++x) {
      if (mask != nullptr && mask[x] == 0) continue;
      const uint8_t* in = stored + x * 3;
      uint8_t* out = shown + x * 3;
      // The sum is formed as int and cannot overflow a byte. Stored bytes 10, 20 and 60 give 30;
      // with red switched off, only the first two bytes of the display pixel take it.
      const auto grey = static_cast<uint8_t>((in[0] + in[1] + in[2]) / 3);
      for (int c = 0; c < 3; ++c) {
        if (on[c]) out[c] = grey;
      }
    }
  });
}

// With the alpha channel on view, all three display bytes get the inverse of their mean: 60, 60,
// 60 becomes 195, 195, 195. Otherwise each channel is inverted by itself.
void COrvexKyPictureDoc::OnNegative() {
  if (flags_.alpha && picture_.HasAlpha()) {
    RunPixelCommand([](uint8_t* shown, const uint8_t*, const uint8_t* mask, int left, int right) {
      for (int x = left; x < right; ++x) {
        if (mask != nullptr && mask[x] == 0) continue;
        uint8_t* out = shown + x * 3;
        out[0] = out[1] = out[2] = static_cast<uint8_t>(255 - (out[0] + out[1] + out[2]) / 3);
      }
    });
    return;
  }
  // XOR with 0xff is 255 minus the value, so 200 becomes 55, and XOR with 0 changes nothing. A
  // switched-off channel therefore passes through the same loop unaltered.
  const uint8_t flip[3] = {static_cast<uint8_t>(flags_.blue ? 0xff : 0), static_cast<uint8_t>(flags_.green ? 0xff : 0),
                           static_cast<uint8_t>(flags_.red ? 0xff : 0)};
  RunPixelCommand([&flip](uint8_t* shown, const uint8_t*, const uint8_t* mask, int left, int right) {
    uint8_t* out = shown + left * 3;
    if (mask == nullptr) {
      for (int x = left; x < right; ++x, out += 3) {
        out[0] ^= flip[0];
        out[1] ^= flip[1];
        out[2] ^= flip[2];
      }
      return;
    }
    // The pointer advances in the loop header, so it keeps step with x when an unselected pixel is
    // skipped.
    for (int x = left; x < right; ++x, out += 3) {
      if (mask[x] == 0) continue;
      out[0] ^= flip[0];
      out[1] ^= flip[1];
      out[2] ^= flip[2];
    }
  });
}

void COrvexKyPictureDoc::OnFlipVertical() {
  if (IsCompositionMode() || picture_.GetWidth() == 0) return;
  BusyScope busy;
  const PictureRect box = CommandBox();
  if (box.IsEmpty()) return;
  const bool masked = selection_ != nullptr && selection_->HasMask() && !selection_->IsBoxEmpty();
  PictureRefusalWatch refusals;
  if (!SaveStepUndo(box.left, box.top, box.right, box.bottom, 0)) {
    ReportRefusedPicture(refusals);
    return;
  }
  // An odd number of rows leaves the middle one in place: 5 rows make 2 pairs.
  const int pairs = (box.bottom - box.top) / 2;
  if (masked) {
    for (int k = 0; k < pairs; ++k) {
      const int ya = box.top + k;
      const int yb = box.bottom - 1 - k;
      uint8_t* a = display_.GetRow(ya);
      uint8_t* b = display_.GetRow(yb);
      const uint8_t* maskA = selection_->MaskRow(ya).data();
      const uint8_t* maskB = selection_->MaskRow(yb).data();
      for (int x = box.left; x < box.right; ++x) {
        // Row a may be overwritten before row b is filled from it, so its pixel is held here. Each
        // side is written only where its own mask is set: a selected pixel opposite an unselected
        // one takes that colour, and the unselected one stays as it was.
        uint8_t pixelA[3];
        std::memcpy(pixelA, a + x * 3, 3);
        if (maskA[x] != 0) std::memcpy(a + x * 3, b + x * 3, 3);
        if (maskB[x] != 0) std::memcpy(b + x * 3, pixelA, 3);
      }
    }
  } else {
    RowProgress progress(0, pairs);
    const size_t rowBytes = static_cast<size_t>(picture_.GetWidth()) * 3;
    for (int k = 0; k < pairs; ++k) {
      uint8_t* a = display_.GetRow(k);
      // Rows count from 0 and from the picture's height because without a mask the box is the
      // whole picture.
      std::swap_ranges(a, a + rowBytes, display_.GetRow(picture_.GetHeight() - 1 - k));
      progress.Row(k);
    }
  }
  CommitDisplay();
  UpdateViews(nullptr, nullptr);
}

// Mirrors each row within the box. For columns 2 up to 7, column 2 pairs with 6 and 3 with 5,
// while 4 stays. The mask is applied to each side separately, as in the vertical flip.
void COrvexKyPictureDoc::OnFlipHorizontal() {
  RunPixelCommand([](uint8_t* shown, const uint8_t*, const uint8_t* mask, int left, int right) {
    const int pairs = (right - left) / 2;
    uint8_t* a = shown + left * 3;
    uint8_t* b = shown + (right - 1) * 3;
    for (int k = 0; k < pairs; ++k, a += 3, b -= 3) {
      if (mask == nullptr) {
        std::swap_ranges(a, a + 3, b);
        continue;
      }
      uint8_t pixelA[3];
      std::memcpy(pixelA, a, 3);
      if (mask[left + k] != 0) std::memcpy(a, b, 3);
      if (mask[right - 1 - k] != 0) std::memcpy(b, pixelA, 3);
    }
  });
}

// Takes 1 for a right turn and -1 for a left one; any other value turns by 180 degrees. Pending
// display edits are committed first because the turn works on the stored picture.
void COrvexKyPictureDoc::OnRotateQuarters(int quarters) {
  if (IsCompositionMode() || picture_.GetWidth() == 0) return;
  BusyScope busy;
  CommitDisplay();
  const ProgressOps* progress = platform::Ui().MainWindowProgress();
  // The display copy of a picture that changes shape and the undo snapshot are made before the turn: a
  // turn the memory cannot follow changes nothing and leaves no step behind.
  PictureRefusalWatch refusals;
  // Only a quarter turn of a picture that isn't square changes its size: 640 by 480 needs a
  // display copy of 480 by 640. Otherwise the present display copy already fits.
  const bool reshaped = quarters != 2 && picture_.GetWidth() != picture_.GetHeight();
  CPicture turnedDisplay;
  // Read before the undo snapshot is saved, so that DropPendingUndo can be given the earlier state
  // if the turn fails.
  const bool modified = IsModified();
  if ((reshaped && turnedDisplay.Create(picture_.GetHeight(), picture_.GetWidth()) != 1) || !SaveWholeUndo()) {
    ReportRefusedPicture(refusals);
    return;
  }
  int turned = 0;
  try {
    turned = quarters == 1    ? RotatePictureRight(&picture_, progress)
             : quarters == -1 ? RotatePictureLeft(&picture_, progress)
                              : RotatePicture180(&picture_, progress);
  } catch (const std::bad_alloc&) {
    // The turned picture is made before it replaces the picture: a refusal leaves no step behind.
    DropPendingUndo(modified);
    throw;
  }
  if (turned != 1) {
    DropPendingUndo(modified);
    ReportRefusedPicture(refusals);
    return;
  }
  // The new display copy replaces the old one only after the turn has succeeded, and before
  // UpdateDisplay fills it from the turned picture.
  if (reshaped) display_.Take(turnedDisplay);
  UpdateDisplay();
  OnChangedViewList();
  UpdateViews(nullptr, nullptr);
}

void COrvexKyPictureDoc::StepCompositionHistory(bool forward) {
  // The step may change the composition's sprites, so no current sprite is kept across it; it is
  // looked up again afterwards on each way out.
  currentSprite_ = nullptr;
  PictureRefusalWatch refusals;
  int stepped = 0;
  try {
    stepped = forward ? history_.Redo() : history_.Undo();
  } catch (const std::bad_alloc&) {
    // The exchange refused before it changed a sprite: the composition's current sprite is current again.
    MakeCompositionCurrentSpriteCurrent();
    throw;
  }
  // A result of 0 alone is not reported, since it need not mean that memory was refused.
  if (stepped == 0 && refusals.Refused()) ReportRefusedPicture(refusals);
  MakeCompositionCurrentSpriteCurrent();
  OnChangedViewList();
}

void COrvexKyPictureDoc::StepPictureHistory(bool forward) {
  CommitDisplay();
  const int top = undo_.GetTop();
  // Top lies between the steps to undo and those to redo: with top at 3, undo uses entry 2 and
  // redo entry 3. A missing entry or one with no flags ends the command.
  const UndoEntry* slot = undo_.GetEntry(forward ? top : top - 1);
  if (slot == nullptr || slot->flags == 0) return;
  // A step that gives the picture another size has its display copy made first: a step the memory cannot
  // show is not taken, and the picture, its display copy and the history stay as they were.
  PictureRefusalWatch refusals;
  CPicture display;
  const bool reshaped = slot->flags == kUndoWholePicture &&
                        (slot->width != picture_.GetWidth() || slot->height != picture_.GetHeight());
  if (reshaped && display.Create(slot->width, slot->height) != 1) {
    ReportRefusedPicture(refusals);
    return;
  }
  forward ? undo_.Redo(&picture_) : undo_.Undo(&picture_);
  // A completed step moves top, so an unchanged top is how a refused one is recognised.
  if (undo_.GetTop() == top) {
    ReportRefusedPicture(refusals);
    return;
  }
  if (reshaped) display_.Take(display);
  UpdateDisplay();
  OnChangedViewList();
}

void COrvexKyPictureDoc::OnEditUndo() {
  if (IsCompositionMode())
    StepCompositionHistory(false);
  else
    StepPictureHistory(false);
  TellUndoStateChanged();
}

void COrvexKyPictureDoc::OnEditRedo() {
  // In picture mode the commit lifts the floating sprite off and the rebuilt display copy has it drawn once
  // again: drawn a second time, it would save its own pixels as the background it restores later.
  if (IsCompositionMode())
    StepCompositionHistory(true);
  else
    StepPictureHistory(true);
  TellUndoStateChanged();
}

namespace {

// Whether the dialog or window a command opens has been installed.
bool HasPort(int id) {
  const PictureDialogPorts& ports = DialogPorts();
  switch (id) {
    case kCmdColorsAdjust: return static_cast<bool>(ports.adjustColors);
    case kCmdCountColors: return static_cast<bool>(ports.countColors);
    case kCmdChangeColorDepth: return static_cast<bool>(ports.changeColorDepth);
    case kCmdRotateDialog: return static_cast<bool>(ports.rotate);
    case kCmdResize: return static_cast<bool>(ports.resize);
    case kCmdCanvas: return static_cast<bool>(ports.canvas);
    case kCmdImageInformation: return static_cast<bool>(ports.pictureInformation);
    case kCmdEditHistogram: return static_cast<bool>(ports.createHistogram);
    case kCmdFullScreenView: return static_cast<bool>(ports.viewFullScreen);
    default: return true;
  }
}

}  // namespace

bool COrvexKyPictureDoc::IsPictureCommandEnabled(int id) const {
  if (!HasPort(id)) return false;
  switch (id) {
    case kCmdEditUndo:
      return CanUndo();
    case kCmdEditRedo:
      return CanRedo();
    case kCmdResize:
    case kCmdCanvas:
      // Both need every colour channel on view, but unlike the commands in the default branch they
      // are not ruled out by composition mode here.
      return flags_.AllColours();
    case kCmdEditCut:
    case kCmdEditCopy:
    case kCmdEditCopyAsSprite:
    case kCmdEditDelete:
    case kCmdEditHistogram:
    case kCmdFullScreenView:
      return true;
    default:
      return std::find(std::begin(kPictureCommandIds), std::end(kPictureCommandIds), id) !=
                 std::end(kPictureCommandIds) &&
             !IsCompositionMode();
  }
}

// True means that the command was enabled and its handler called, not that the picture changed: a
// handler may still return early, for instance on an empty picture.
bool COrvexKyPictureDoc::RunPictureCommand(int id) {
  if (!IsPictureCommandEnabled(id)) return false;
  switch (id) {
    case kCmdGrayScale: OnGrayScale(); break;
    case kCmdNegative: OnNegative(); break;
    case kCmdColorsAdjust: OnColorsAdjust(); break;
    case kCmdCountColors: OnCountColors(); break;
    case kCmdChangeColorDepth: OnChangeColorDepth(); break;
    case kCmdFlipVertical: OnFlipVertical(); break;
    case kCmdFlipHorizontal: OnFlipHorizontal(); break;
    case kCmdRotateDialog: OnImageRotate(); break;
    case kCmdRotate90: OnRotateQuarters(1); break;
    case kCmdRotateMinus90: OnRotateQuarters(-1); break;
    case kCmdRotate180: OnRotateQuarters(2); break;
    case kCmdResize: OnImageResize(); break;
    case kCmdCanvas: OnImageCanvas(); break;
    case kCmdEditUndo: OnEditUndo(); break;
    case kCmdEditRedo: OnEditRedo(); break;
    case kCmdEditCut: OnEditCut(); break;
    case kCmdEditCopy: OnEditCopy(); break;
    case kCmdEditCopyAsSprite: OnCopyAsSprite(); break;
    case kCmdEditDelete: OnEditDelete(); break;
    case kCmdImageInformation: OnImageInformation(); break;
    case kCmdEditHistogram: OnHistogram(); break;
    case kCmdFullScreenView: OnFullScreenPreview(); break;
    // Reached only if an id is enabled without having a case here, so a new command needs both.
    default: return false;
  }
  return true;
}
