/*
 * A document is kept as two pictures: the stored one and a display copy that shows it through the
 * channel switches and takes the tools' paint. A paint step keeps a snapshot with SaveUndo, which
 * also widens the changed rectangle; CommitDisplay then carries that rectangle back into the
 * stored picture. A command that changes the stored picture directly ends with RefreshDisplay,
 * which makes the display copy again. Both record the pending undo step. In composition mode the
 * views show the composite instead, the display copy is empty and undo goes through the
 * composition history.
 */
#include "docview/picture_document.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "docview/document_files.h"
#include "docview/document_ports.h"
#include "docview/picture_dialog_ports.h"
#include "docview/tool_engine.h"
#include "engine/brush_dabs.h"
#include "engine/paint_host.h"
#include "picture/file_helpers.h"
#include "picture/picture_memory.h"
#include "picture/progress_report.h"
#include "picture/selection_io.h"
#include "picture/sprite.h"
#include "platform/row_bands.h"

// The history is handed a bare pointer to the composition, so code that replaces composition_ must
// hand it the new one, as SetComposition does.
COrvexKyPictureDoc::COrvexKyPictureDoc() : composition_(std::make_unique<CComposition>()) {
  composition_->SetBackground(&picture_);
  undo_.SetPicture(&picture_);
  history_.SetComposition(composition_.get());
}

COrvexKyPictureDoc::~COrvexKyPictureDoc() {
  // The brushes keep the document they last painted on; a closed one must not stay there.
  if (ActivePictureDocument == this) ActivePictureDocument = nullptr;
  // The floating sprite belongs to the document; a composition's current sprite to the composition. The
  // sprite goes before the selection it is masked by.
  if (!IsCompositionMode()) delete currentSprite_;
  currentSprite_ = nullptr;
}

std::string COrvexKyPictureDoc::FileName() const { return FindFileName(picture_.GetFilePath()); }

CPicture* COrvexKyPictureDoc::ShownPicture() {
  return IsCompositionMode() ? static_cast<CPicture*>(composition_.get()) : &display_;
}

int COrvexKyPictureDoc::SetPicture(const CPicture* source) {
  if (source == nullptr || picture_.Copy(source) != 1) return 0;
  return EnterPicture(nullptr, false);
}

int COrvexKyPictureDoc::TakePicture(CPicture& source, const ProgressOps* progress) {
  picture_.Take(source);
  return EnterPicture(progress, false);
}

int COrvexKyPictureDoc::EnterPicture(const ProgressOps* progress, bool forComposition) {
  // Without its display copy the document cannot show or paint the picture.
  ReportRange(progress, 0, picture_.GetHeight());
  if (!picture_.HasAlpha() && picture_.CreateAlpha(255, progress) != 1) return 0;
  // The display copy gets its size before the selection, the switches and the composition are
  // touched, so memory refused here leaves those as they were. RefreshDisplay below then finds the
  // size right and only fills in the pixels.
  if (!forComposition && !SizeDisplay()) return 0;
  composition_->SetBackground(&picture_);
  undo_.SetPicture(&picture_);
  DropMismatchedSelection();
  // The switches go back to their defaults before the refresh, because RefreshDisplay reads them
  // to decide which channels to show.
  flags_ = ChannelFlags{};
  composition_->Clear();
  if (!forComposition && !RefreshDisplay(progress)) return 0;
  SetTitle(FileName());
  OnChangedViewList();
  if (CVyxDocumentFrame* frame = GetFirstViewFrame()) frame->OnUpdateFrameTitle();
  // A picture whose path names no existing file counts as modified from the start, so that closing
  // it can offer to save.
  if (!FileExists(picture_.GetFilePath())) SetModifiedFlag(true);
  return 1;
}

int COrvexKyPictureDoc::SetComposition(std::unique_ptr<CComposition> composition, const ProgressOps* progress) {
  if (!composition) return 0;
  // This must come before the composition is replaced: in composition mode currentSprite_ points
  // into the old composition and would be left dangling.
  DropCurrentSprite();
  CPicture* background = composition->GetBackground();
  if (background != nullptr) {
    // The document's title is made from the picture's path, so the background is given the
    // composition's path before it becomes picture_.
    background->SetFilePath(composition->GetFilePath().c_str());
    // A background the composition owns (a read file's) is taken over rather than copied.
    if (composition->OwnsBackground()) {
      picture_.Take(*background);
    } else if (picture_.Copy(background) != 1) {
      return 0;
    }
    if (EnterPicture(progress, true) != 1) return 0;
  }
  // EnterPicture clears whatever composition_ holds, so the new composition is installed only
  // after it. The old one is freed here; the background and the history are then pointed at the
  // new objects, and the history is emptied because its steps belong to the old composition.
  composition_ = std::move(composition);
  composition_->SetBackground(&picture_);
  history_.SetComposition(composition_.get());
  history_.Clear();
  // The composition is shown through its own picture of the background's size.
  const ChannelFlags flags{0, 0, 0, 0, 1};
  if (!EnterChannelFlags(flags, progress)) return 0;
  if (!FileExists(composition_->GetFilePath())) SetModifiedFlag(true);
  return 1;
}

void COrvexKyPictureDoc::ForEachView(const std::function<void(CPictureDocumentView*)>& action) {
  // A copy: a view may leave the document while it is told something.
  const std::vector<CVyxView*> views = GetViews();
  for (CVyxView* view : views) {
    if (auto* pictureView = dynamic_cast<CPictureDocumentView*>(view)) action(pictureView);
  }
}

// In picture mode the sprite is drawn into the display copy, so its background is put back before
// it is deleted; otherwise a later commit could store the sprite's pixels in the picture. In
// composition mode the composition owns the sprite and only the pointer is forgotten.
void COrvexKyPictureDoc::DropCurrentSprite() {
  if (currentSprite_ == nullptr) return;
  if (!IsCompositionMode()) {
    currentSprite_->RestoreBackground();
    delete currentSprite_;
  }
  currentSprite_ = nullptr;
  band_ = {};
}

void COrvexKyPictureDoc::SetChannelFlags(const ChannelFlags& flags) {
  PictureRefusalWatch refusals;
  if (!EnterChannelFlags(flags, nullptr) && refusals.Refused()) ReportRefusedPicture(refusals);
}

bool COrvexKyPictureDoc::EnterChannelFlags(const ChannelFlags& flags, const ProgressOps* progress) {
  // The sprite is dropped and the paint committed while flags_ still holds the old switches,
  // because CommitDisplay uses them to choose the target. Paint made in the alpha view, for
  // instance, would go to the colour channels if the switches changed first.
  DropCurrentSprite();
  CommitDisplay();
  // The composite, or the display copy when picture mode comes back, is made before the mode changes: a
  // mode the memory cannot show is not entered.
  if (flags.composition ? !composition_->Rebuild(progress) : IsCompositionMode() && !SizeDisplay()) return false;
  flags_ = flags;
  if (IsCompositionMode()) {
    // Composition mode does without the display copy. SizeDisplay creates it again when picture
    // mode comes back.
    display_.Clear();
    ForEachView([](CPictureDocumentView* view) { view->SetOutlineTimer(false); });
    InstallSelection(nullptr, false);
    band_ = {};
    UpdateViews(nullptr, nullptr);
    const int current = composition_->GetCurrent();
    SetCurrentSprite(current >= 0 ? composition_->GetSprite(current) : nullptr, true, true);
    OnChangedViewList();
    UpdateViews(nullptr, nullptr);
    return true;
  }
  // Picture mode does not show the composition's picture; the composition keeps its file's path.
  const std::string compositionPath = composition_->GetFilePath();
  composition_->Clear();
  composition_->SetFilePath(compositionPath.c_str());
  UpdateDisplay();
  OnChangedViewList();
  return true;
}

// A display copy that already has the right size is kept with its pixels. Otherwise the old one is
// cleared first, so after a failure there is no display copy to fall back on.
bool COrvexKyPictureDoc::SizeDisplay() {
  if (display_.HasPixels() && display_.GetWidth() == picture_.GetWidth() &&
      display_.GetHeight() == picture_.GetHeight())
    return true;
  display_.Clear();
  return display_.Create(picture_.GetWidth(), picture_.GetHeight()) == 1;
}

void COrvexKyPictureDoc::UpdateDisplay() { RefreshDisplay(nullptr); }

// Paint in the display copy that has not been committed is overwritten here, so a caller that
// wants to keep it must call CommitDisplay first. An empty picture has nothing to show and counts
// as success.
bool COrvexKyPictureDoc::RefreshDisplay(const ProgressOps* progress) {
  RecordPendingUndo();
  const int width = picture_.GetWidth();
  const int height = picture_.GetHeight();
  if (width == 0 || height == 0) return true;
  PictureRefusalWatch refusals;
  if (!SizeDisplay()) {
    // Without its display copy the document cannot show the picture: the user is told (a step that grew
    // the picture can be undone).
    ReportRefusedPicture(refusals);
    return false;
  }
  CopyPictureTexts(&display_, &picture_);
  DropMismatchedSelection();
  const size_t rowBytes = static_cast<size_t>(width) * 3;
  const bool alphaView = flags_.alpha && picture_.HasAlpha();
  // Pixels are three bytes in the order blue, green, red. With only red switched on the masks are
  // 0, 0 and 0xff, so a pixel of 10, 20, 30 is shown as 0, 0, 30.
  const uint8_t keep[3] = {static_cast<uint8_t>(flags_.blue ? 0xff : 0), static_cast<uint8_t>(flags_.green ? 0xff : 0),
                           static_cast<uint8_t>(flags_.red ? 0xff : 0)};
  // Each call writes only its own display rows, top up to but not including bottom, and otherwise
  // just reads, so no band depends on another having been done.
  const auto showRows = [&](int top, int bottom) {
    if (!alphaView && flags_.AllColours()) {
      // The rows of a bottom-up block lie together, the band's last row first.
      std::memcpy(display_.GetRow(bottom - 1), picture_.GetRow(bottom - 1),
                  static_cast<size_t>(bottom - top) * picture_.GetStride());
      return;
    }
    for (int y = top; y < bottom; ++y) {
      uint8_t* out = display_.GetRow(y);
      if (alphaView) {
        const uint8_t* alpha = picture_.GetAlphaRow(y);
        // Alpha is shown as a gray of three equal bytes. CommitDisplay averages them, so an
        // untouched pixel comes back with the same alpha: (a + a + a) / 3 is a.
        for (int x = 0; x < width; ++x, out += 3) out[0] = out[1] = out[2] = alpha[x];
        continue;
      }
      const uint8_t* in = picture_.GetRow(y);
      for (size_t i = 0; i < rowBytes; i += 3) {
        out[i] = in[i] & keep[0];
        out[i + 1] = in[i + 1] & keep[1];
        out[i + 2] = in[i + 2] & keep[2];
      }
    }
  };
  constexpr int kBandRows = 64;
  if (!platform::RunRowBands(height, kBandRows, static_cast<size_t>(width), showRows, ProgressStepper(progress)))
    return false;
  // The display copy now matches the picture, so nothing is left to commit. The floating sprite is
  // drawn only after this, because drawing it saves the pixels beneath it, and those must be the
  // fresh ones.
  changed_ = {};
  RedrawFloatingSprite();
  UpdateViews(nullptr, nullptr);
  return true;
}

void COrvexKyPictureDoc::CommitDisplay() {
  const bool sameSize = display_.GetWidth() == picture_.GetWidth() && display_.GetHeight() == picture_.GetHeight();
  // Without a display copy of the picture's size the rows do not correspond, so no pixels are
  // copied; a step that changed the picture directly is still recorded.
  if (IsCompositionMode() || !sameSize) {
    RecordPendingUndo();
    return;
  }
  const bool floating = currentSprite_ != nullptr;
  // The floating sprite is lifted off for the copy, so that its pixels do not end up in the stored
  // picture, and is drawn again at the end.
  if (floating) currentSprite_->RestoreBackground();
  // An empty changed rectangle of all zeros gives top and bottom 0, so the loop does not run and
  // no pixel is copied.
  const int left = std::max(0, changed_.left);
  const int top = std::max(0, changed_.top);
  const int right = std::min<int>(picture_.GetWidth(), changed_.right);
  const int bottom = std::min<int>(picture_.GetHeight(), changed_.bottom);
  const bool alphaView = flags_.alpha && picture_.HasAlpha();
  for (int y = top; y < bottom; ++y) {
    uint8_t* shown = display_.GetRow(y) + left * 3;
    uint8_t* stored = picture_.GetRow(y) + left * 3;
    const int count = right - left;
    if (count <= 0) break;
    if (alphaView) {
      uint8_t* alpha = picture_.GetAlphaRow(y) + left;
      // A tool may have painted a colour into the alpha view; its alpha is the plain average,
      // rounded down. Bytes 255, 128 and 0 give 383 / 3 = 127.
      for (int x = 0; x < count; ++x, shown += 3) alpha[x] = static_cast<uint8_t>((shown[0] + shown[1] + shown[2]) / 3);
    } else if (flags_.AllColours()) {
      std::memcpy(stored, shown, static_cast<size_t>(count) * 3);
    } else {
      // A channel that is off keeps its stored value, and paint that landed in it is blanked in
      // the display copy, as RefreshDisplay would show it. With only red on, a pixel painted 10,
      // 20, 30 stores just the 30 and is shown as 0, 0, 30.
      const int on[3] = {flags_.blue, flags_.green, flags_.red};
      for (int x = 0; x < count; ++x, shown += 3, stored += 3) {
        for (int c = 0; c < 3; ++c) {
          if (on[c]) stored[c] = shown[c];
          else shown[c] = 0;
        }
      }
    }
  }
  changed_ = {};
  // This must follow the copy: RecordPendingUndo compares the picture with the snapshot and would
  // drop the step as no change if the paint had not arrived yet.
  RecordPendingUndo();
  if (floating) RedrawFloatingSprite();
  UpdateViews(nullptr, nullptr);
}

bool COrvexKyPictureDoc::SaveUndo(int left, int top, int right, int bottom, int whole) {
  // A step begun before and not yet done is settled first: it never takes this one's place.
  RecordPendingUndo();
  const int width = picture_.GetWidth();
  const int height = picture_.GetHeight();
  // Returning here leaves the changed rectangle and the modified flag alone. An empty picture
  // stops here too, even for a whole snapshot, since 0 >= 0.
  if (right < 0 || bottom < 0 || left >= width || top >= height) return false;
  int planes = 0;
  if (whole) {
    left = top = 0;
    right = width;
    bottom = height;
    planes = kUndoWholePicture;
  } else {
    if (flags_.red) planes |= kUndoRed;
    if (flags_.green) planes |= kUndoGreen;
    if (flags_.blue) planes |= kUndoBlue;
    if (flags_.alpha) planes |= kUndoAlpha;
    left = std::max(0, left);
    top = std::max(0, top);
    right = std::min(width, right);
    bottom = std::min(height, bottom);
  }
  const PictureRect rect{left, top, right, bottom};
  // The changed rectangle grows to enclose all areas announced since it was last emptied. With
  // {10, 10, 20, 20} kept and {30, 5, 40, 15} added it becomes {10, 5, 40, 20}, which also covers
  // pixels in neither.
  if (changed_.IsEmpty()) {
    changed_ = rect;
  } else {
    changed_ = {std::min(changed_.left, left), std::min(changed_.top, top), std::max(changed_.right, right),
                std::max(changed_.bottom, bottom)};
  }
  const bool floating = currentSprite_ != nullptr && !IsCompositionMode();
  if (floating) currentSprite_->RestoreBackground();
  // The step's room in the history is had with its snapshot, before anything changes, so that recording it
  // after the change cannot fail; memory refused to either is a snapshot refused, and there is no step.
  try {
    undo_.ReserveStep();
    pendingUndo_ = CaptureUndoEntry(&picture_, left, top, right, bottom, planes);
  } catch (const std::bad_alloc&) {
    // No entry was stored, so the pending flags are still 0 from the settling above and the
    // function returns false.
    NoteFailedPictureAllocation(right - left, bottom - top);
  }
  if (floating) RedrawFloatingSprite();
  SetModifiedFlag(true);
  return pendingUndo_.flags != 0;
}

// SaveUndo sets the modified flag even when the snapshot is refused, so the flag is read
// beforehand and put back on failure. A document with an undo capacity of 0 goes ahead without a
// snapshot, and its changed rectangle stays for the commit.
bool COrvexKyPictureDoc::SaveStepUndo(int left, int top, int right, int bottom, int whole) {
  const bool modified = IsModified();
  if (SaveUndo(left, top, right, bottom, whole) || undo_.GetCapacity() == 0) return true;
  DropPendingUndo(modified);
  return false;
}

// The watch is set up before the snapshot so that it covers it. It tells the two failures apart: a
// rectangle outside the picture returns false silently, while refused memory also wipes the paint
// from the display copy and is reported.
bool COrvexKyPictureDoc::SavePaintedUndo(int left, int top, int right, int bottom) {
  PictureRefusalWatch refusals;
  if (SaveStepUndo(left, top, right, bottom, 0)) return true;
  if (!refusals.Refused()) return false;
  // The picture still holds what was there before the paint: the display copy shows it again.
  UpdateDisplay();
  ReportRefusedPicture(refusals);
  return false;
}

bool COrvexKyPictureDoc::SaveWholeUndo() { return SaveStepUndo(0, 0, 0, 0, 1); }

void COrvexKyPictureDoc::DropPendingUndo(bool modified) {
  pendingUndo_ = UndoEntry{};
  // With the changed rectangle emptied, the next commit does not carry the abandoned paint into
  // the picture.
  changed_ = {};
  SetModifiedFlag(modified);
}

// The entry is moved out first, so a step is handled once however often this is called. A step
// that left the picture as it was, such as painting over an area in its own colour, is dropped and
// takes no place in the history.
void COrvexKyPictureDoc::RecordPendingUndo() {
  if (pendingUndo_.flags == 0) return;
  UndoEntry entry = std::exchange(pendingUndo_, UndoEntry{});
  if (PictureHoldsEntry(picture_, entry)) return;
  undo_.Push(std::move(entry));
  TellUndoStateChanged();
}

void COrvexKyPictureDoc::TellUndoStateChanged() {
  if (ToolHost().documentChanged) ToolHost().documentChanged();
}

// The end points may come in either order. A stroke from (50, 40) to (20, 60) with a brush 8 wide
// and 6 high keeps left 12, top 34, right 58 and bottom 66; SaveUndo clips that to the picture.
bool COrvexKyPictureDoc::SaveUndoAroundStroke(int x0, int y0, int x1, int y1) {
  const CPaintBrush& brush = GetCurrentPaintBrush();
  const int w = brush.GetWidth(), h = brush.GetHeight();
  return SavePaintedUndo(std::min(x0, x1) - w, std::min(y0, y1) - h, std::max(x0, x1) + w, std::max(y0, y1) + h);
}

void COrvexKyPictureDoc::UpdateViews(CPictureDocumentView* skip, const PictureRect* rect) {
  // A command may have moved, resized or turned the current sprite: the band and the tool windows'
  // read-outs follow it.
  if (currentSprite_ != nullptr) {
    const SpriteRect box = currentSprite_->GetBounds();
    band_ = {box.left, box.top, box.right, box.bottom};
    DocRefreshToolWindows();
  }
  CPicture* shown = ShownPicture();
  ForEachView([&](CPictureDocumentView* view) {
    if (view == skip) return;
    view->ShowPicture(shown);
    view->SetBandRect(band_);
    view->RedrawRect(rect);
  });
}

// This only starts outline timers. Code that takes the selection away has to stop them itself, as
// DropMismatchedSelection does.
void COrvexKyPictureDoc::OnChangedViewList() {
  CPicture* shown = ShownPicture();
  const bool outline = selection_ != nullptr && !IsCompositionMode();
  ForEachView([&](CPictureDocumentView* view) {
    view->ShowPicture(shown);
    view->LayoutCanvas();
    if (outline) view->SetOutlineTimer(true);
    view->SetBandRect(band_);
  });
}

// In picture mode the document owns the sprite passed in and deletes the one it replaces; passing
// the current sprite again is allowed and deletes nothing. With keepBand the band takes the
// sprite's bounds, without it the band stays as it was, unless updateViews is set, since
// UpdateViews sets the band from the current sprite anyway.
void COrvexKyPictureDoc::SetCurrentSprite(CSprite* sprite, bool keepBand, bool updateViews) {
  if (!IsCompositionMode() && sprite != currentSprite_ && currentSprite_ != nullptr) {
    currentSprite_->RestoreBackground();
    delete currentSprite_;
    currentSprite_ = nullptr;
    OnChangedViewList();
  }
  currentSprite_ = sprite;
  if (sprite == nullptr) {
    band_ = {};
  } else if (keepBand) {
    const SpriteRect box = sprite->GetBounds();
    band_ = {box.left, box.top, box.right, box.bottom};
  }
  DocRefreshToolWindows();
  if (updateViews) UpdateViews(nullptr, nullptr);
}

void COrvexKyPictureDoc::SetZoomTitle(int zoom) {
  if (zoom == -1) {
    UpdateTitle("");
    return;
  }
  // A zoom of 256 reads 100%, 128 reads 50%, and 100 reads 39% because the division drops the
  // fraction.
  UpdateTitle(FileName() + " @ " + std::to_string(zoom * 100 / 256) + "%");
}

void COrvexKyPictureDoc::RefreshComposition() {
  if (!IsCompositionMode()) return;
  // A sprite service recorded the sprite before it changed it: the step is done now.
  history_.CommitStep();
  composition_->RenderAll();
  const int current = composition_->GetCurrent();
  // The views are not updated from here, because the call that follows does it in any case.
  if (current >= 0) SetCurrentSprite(composition_->GetSprite(current), true, false);
  UpdateViews(nullptr, nullptr);
}

bool COrvexKyPictureDoc::CanUndo() const {
  return IsCompositionMode() ? history_.CanUndo() != 0 : undo_.CanUndo() != 0;
}
bool COrvexKyPictureDoc::CanRedo() const {
  return IsCompositionMode() ? history_.CanRedo() != 0 : undo_.CanRedo() != 0;
}

// The result is still null when the selection could not be created, so callers have to check it.
CSelection* COrvexKyPictureDoc::EnsureSelection() {
  if (!selection_) {
    auto selection = std::make_unique<CSelection>();
    if (selection->Create(&picture_) == 1) InstallSelection(std::move(selection), false);
  }
  return selection_.get();
}

void COrvexKyPictureDoc::InstallSelection(std::unique_ptr<CSelection> selection, bool redrawSprite) {
  // The old selection is held until the function returns, so it still exists while the floating
  // sprite is switched to the new mask.
  const std::unique_ptr<CSelection> old = std::exchange(selection_, std::move(selection));
  if (currentSprite_ != nullptr && !IsCompositionMode()) currentSprite_->SetMask(selection_.get(), redrawSprite);
}

void COrvexKyPictureDoc::DropSelection() {
  if (IsCompositionMode()) {
    composition_->DeselectAll();
    SetCurrentSprite(nullptr, false, true);
    if (DocPorts().refreshToolWindows) DocPorts().refreshToolWindows();
    return;
  }
  DropSelection(true);
}

int COrvexKyPictureDoc::Save() {
  int result;
  if (IsCompositionMode()) {
    result = SaveCompositionAs(composition_.get(), true);
    // FileName reads the picture's path, so a composition saved under a new name passes it on
    // before the title is set.
    if (result == 1) picture_.SetFilePath(composition_->GetFilePath().c_str());
  } else {
    // Paint still waiting in the display copy is committed first, or the file would be written
    // without it.
    CommitDisplay();
    result = SavePictureAs(&picture_, true);
  }
  if (result == 1) {
    SetTitle(FileName());
    SetModifiedFlag(false);
  }
  return result;
}

bool COrvexKyPictureDoc::SaveModified() {
  DropSelection();
  const bool ask = DocPorts().askSaveDocument ? DocPorts().askSaveDocument() : true;
  if (!IsModified() || !ask) return true;
  // An answer of -1 keeps the document open, 0 closes it without saving, and anything else saves
  // first.
  const int answer = DocMessageBox(kMessageTitle, FormatText(kSaveChangesQuestion, FileName()), 1, 0, 1);
  if (answer == -1) return false;
  if (answer == 0) return true;
  // A failed or cancelled save keeps the document open and modified.
  if (Save() == 1) return true;
  SetModifiedFlag(true);
  return false;
}

void COrvexKyPictureDoc::DropMismatchedSelection() {
  if (selection_ && (selection_->GetWidth() != picture_.GetWidth() || selection_->GetHeight() != picture_.GetHeight())) {
    ForEachView([](CPictureDocumentView* view) { view->SetOutlineTimer(false); });
    InstallSelection(nullptr, false);
  }
}

// The file is read into a selection of its own, so a failed read or a wrong size leaves the
// document's current selection in place. The size can be checked only once the read has succeeded.
int COrvexKyPictureDoc::LoadSelectionFile(const std::string& path) {
  auto selection = std::make_unique<CSelection>();
  const int result = ReadSelectionFile(path, selection.get());
  const std::string name = FindFileName(path);
  switch (result) {
    case 1:
      break;
    case -3:
      DocMessageBox(kErrorTitle, FormatText(kSelectionNewerMessage, name), 0, 1, 0);
      return result;
    case -2:
      DocMessageBox(kErrorTitle, FormatText(kSelectionNotSelectionMessage, name), 0, 1, 0);
      return result;
    case -1:
      DocMessageBox(kErrorTitle, FormatText("Cannot open file \"%s\".", path), 0, 1, 0);
      return result;
    default:
      return result;
  }
  if (selection->GetWidth() != picture_.GetWidth() || selection->GetHeight() != picture_.GetHeight()) {
    DocMessageBox(kErrorTitle, FormatText(kSelectionSizeMessage, name), 0, 1, 0);
    return 0;
  }
  AdoptSelection(std::move(selection));
  return 1;
}
