// The picture document's selection commands and the selection operations of the tools: select all,
// none, inverse and similar, loading and saving .sel files, the outline, the end of a rectangle drag
// and cropping to the selection.
#include <algorithm>
#include <new>
#include <iterator>
#include <memory>
#include <vector>

#include "docview/document_files.h"
#include "docview/document_ports.h"
#include "docview/picture_document.h"
#include "engine/brush_dabs.h"
#include "engine/brush_stroke.h"
#include "engine/tool_state.h"
#include "engine/fill_engine.h"
#include "engine/paint_host.h"
#include "picture/file_helpers.h"
#include "picture/picture_memory.h"
#include "picture/selection_io.h"
#include "picture/settings.h"
#include "picture/sprite.h"
#include "platform/ui_hooks.h"

namespace {

constexpr const char* kSelectionFilter = "Orvex Ky Selection File (*.sel)|*.sel|All Files (*.*)|*.*||";

// The folder part of a path, for the folder settings of the selection dialogs.
std::string FolderOf(const std::string& path) { return ExtractFolder(path, false); }

}  // namespace

void COrvexKyPictureDoc::SetOutlineTimers(bool on) {
  ForEachView([on](CPictureDocumentView* view) {
    view->SetOutlineTimer(on);
    if (!on) view->RedrawRect(nullptr);
  });
}

void COrvexKyPictureDoc::ShowSelectionOutline(int x, int y) {
  SetOutlineTimers(false);
  if (x != -1) {
    auto selection = std::make_unique<CSelection>();
    if (selection->Create(&display_) != 1) {
      // The mask the memory refused leaves the selection as it was, its outline moving again.
      SetOutlineTimers(selection_ != nullptr);
      ReportRefusedPicture(std::nullopt);
      return;
    }
    selection->MagicWand(x, y, Tolerance, nullptr);
    InstallSelection(std::move(selection), true);
  }
  if (!selection_) return;
  // The outline's phases are (x + y) mod 6, so the six ant colours run along it.
  selection_->BuildOutline();
  SetOutlineTimers(true);
}

void COrvexKyPictureDoc::SelectionChanged() {
  if (currentSprite_ != nullptr && !IsCompositionMode()) currentSprite_->SetMask(selection_.get(), true);
  UpdateViews(nullptr, nullptr);
  DocRefreshToolWindows();
  ShowSelectionOutline(-1, -1);
}

void COrvexKyPictureDoc::AdoptSelection(std::unique_ptr<CSelection> selection) {
  if (!selection || IsCompositionMode()) return;
  if (selection.get() != selection_.get()) {
    if (selection_) DropSelection(false);
    InstallSelection(std::move(selection), false);
  }
  SelectionChanged();
}

void COrvexKyPictureDoc::AddToSelection(std::unique_ptr<CSelection> selection) {
  if (!selection) return;
  if (!selection_) {
    AdoptSelection(std::move(selection));
    return;
  }
  selection_->Union(selection.get());
  SelectionChanged();
}

void COrvexKyPictureDoc::SubtractFromSelection(const CSelection& selection) {
  if (!selection_) return;
  selection_->Subtract(&selection);
  SelectionChanged();
}

void COrvexKyPictureDoc::DropSelection(bool emptyBand) {
  SetOutlineTimers(false);
  InstallSelection(nullptr, true);
  if (currentSprite_ == nullptr && emptyBand) {
    band_ = {};
  }
  DocRefreshToolWindows();
  UpdateViews(nullptr, nullptr);
}

void COrvexKyPictureDoc::OnSelectAll() {
  if (IsCompositionMode()) {
    composition_->SelectAll();
    MakeCompositionCurrentSpriteCurrent();
    return;
  }
  if (picture_.GetWidth() == 0) return;
  platform::WaitCursorScope wait;
  auto selection = std::make_unique<CSelection>();
  if (selection->Create(&picture_) != 1) {
    ReportRefusedPicture(std::nullopt);
    return;
  }
  selection->SelectAll();
  AdoptSelection(std::move(selection));
}

void COrvexKyPictureDoc::OnSelectInverse() {
  if (IsCompositionMode()) {
    composition_->InvertSelection();
    MakeCompositionCurrentSpriteCurrent();
    return;
  }
  if (!selection_) return;
  SetOutlineTimers(false);
  selection_->Invert();
  SelectionChanged();
}

void COrvexKyPictureDoc::OnSelectSimilar() {
  if (!selection_ || !selection_->SeedColor() || IsCompositionMode()) return;
  selection_->SelectSimilar(&display_, Tolerance);
  SelectionChanged();
}

void COrvexKyPictureDoc::OnSelectionLoad() {
  if (IsCompositionMode() || !DocPorts().askOpenPaths) return;
  NativeFileDialog dialog{ReadSettingString(kSelectorsSection, "SelOpenDir", ""), kSelectionFilter, "SEL",
                          "Orvex Ky - Open"};
  const std::vector<std::string> paths = DocPorts().askOpenPaths(dialog);
  if (paths.empty()) return;
  WriteSettingString(kSelectorsSection, "SelOpenDir", FolderOf(paths.front()));
  LoadSelectionFile(paths.front());
}

void COrvexKyPictureDoc::OnSelectionSave() {
  if (!selection_ || IsCompositionMode() || !DocPorts().askSavePath) return;
  NativeFileDialog dialog{ReadSettingString(kSelectorsSection, "SelSave", ""), kSelectionFilter, "SEL",
                          "Orvex Ky - Save"};
  const std::string path = DocPorts().askSavePath(dialog);
  if (path.empty()) return;
  WriteSettingString(kSelectorsSection, "SelSave", FolderOf(path));
  if (WriteSelectionFile(path, selection_.get()) == -1)
    DocMessageBox(kPlainErrorTitle, FormatText("Cannot create file \"%s\".", path), 0, 1, 0);
}

PictureRect COrvexKyPictureDoc::SelectedExtent() const {
  if (!selection_ || !selection_->HasMask() || selection_->IsBoxEmpty()) return {};
  return CommandBox();
}

void COrvexKyPictureDoc::CropToSelection() {
  if (IsCompositionMode()) return;
  // A rectangle's stored box ends one past its last column and row: the selected pixels give the box.
  const PictureRect box = SelectedExtent();
  if (box.IsEmpty()) return;
  CommitDisplay();
  // The cropped picture with its alpha plane, its display copy and the undo snapshot are all made before
  // the document changes, so that one refused for want of memory leaves the document and its steps as they
  // were; the document then takes the pixels over.
  PictureRefusalWatch refusals;
  std::unique_ptr<CPicture> cropped(picture_.CopyRect(box.left, box.top, box.right - 1, box.bottom - 1));
  CPicture display;
  if (!cropped || (!cropped->HasAlpha() && cropped->CreateAlpha() != 1) ||
      display.Create(cropped->GetWidth(), cropped->GetHeight()) != 1 || !SaveWholeUndo()) {
    if (refusals.Refused()) ReportRefusedPicture(refusals);
    return;
  }
  cropped->SetFilePath(picture_.GetFilePath().c_str());
  DropSelection(true);
  display_.Take(display);
  TakePicture(*cropped);
  SetModifiedFlag(true);
}

// A gradient through a mask (the ellipse, the triangles of the corner gradients) paints the row just below
// its rectangle too: the snapshot, and with it the commit, takes that row in.
bool COrvexKyPictureDoc::SaveUndoForFill(const PictureRect& rect) {
  return SavePaintedUndo(rect.left, rect.top, rect.right, rect.bottom + 1);
}

// A mask the size of the display copy for a filled shape; false, said once, when the memory refuses it
// (with the display copy's pixels there, nothing else can).
bool COrvexKyPictureDoc::MakeShapeMask(CSelection* mask) {
  if (!display_.HasPixels()) return false;
  PictureRefusalWatch refusals;
  if (mask->Create(&display_) == 1) return true;
  ReportRefusedPicture(refusals);
  return false;
}

// An outline drawn along the rectangle's edges reaches half the brush beyond them, and one pixel more (an
// ellipse ends with strokes to the columns beside its centre, left of a one-pixel-wide rectangle): the
// snapshot, and with it the commit, covers the rectangle grown by that much.
bool COrvexKyPictureDoc::SaveUndoAroundOutline(const PictureRect& rect) {
  const CPaintBrush& brush = GetCurrentPaintBrush();
  const int halfWidth = (brush.GetWidth() + 1) / 2 + 1, halfHeight = (brush.GetHeight() + 1) / 2 + 1;
  return SavePaintedUndo(rect.left - halfWidth, rect.top - halfHeight, rect.right + halfWidth, rect.bottom + halfHeight);
}

void COrvexKyPictureDoc::FinishRectangleDrag(const PictureRect& dragged, bool resize) {
  const PictureRect rect{std::min(dragged.left, dragged.right), std::min(dragged.top, dragged.bottom),
                         std::max(dragged.left, dragged.right), std::max(dragged.top, dragged.bottom)};
  const PictureRect old = band_;
  band_ = rect;
  const int tool = ToolId;
  if (IsCompositionMode()) {
    if (tool == kToolSelectRectangle) {
      composition_->SelectInRect(rect.left, rect.top, rect.right, rect.bottom);
      MakeCompositionCurrentSpriteCurrent();
      return;
    }
    if (composition_->GetCurrentSprite() == nullptr) return;
    // The selected sprites move with the tracker; a resize gives each of them its new width and height (a
    // group keeps its size and only moves), and never an empty one. The sprites' states before a resize
    // make one step.
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    const bool resizes = resize && !rect.IsEmpty();
    const CCompositionHistory::CommandScope step(history_);
    PictureRefusalWatch refusals;
    if (resizes) {
      std::vector<CSprite*> sprites;
      std::vector<int> indices;
      CollectSelected(&sprites, &indices);
      if (!history_.PushSpriteChange(sprites.data(), indices.data(), static_cast<int>(sprites.size()))) {
        band_ = old;
        ReportRefusedPicture(refusals);
        return;
      }
    }
    const bool moved = composition_->MoveSelected(rect.left - old.left, rect.top - old.top, width, height, resizes);
    // A step whose sprites did not change is forgotten as it is committed.
    if (resizes) history_.CommitStep();
    if (!moved) {
      band_ = old;
      ReportRefusedPicture(refusals);
      return;
    }
    SetModifiedFlag(true);
    SetCurrentSprite(composition_->GetCurrentSprite(), true, true);
    return;
  }
  if (currentSprite_ != nullptr) {
    const SpriteRect before = currentSprite_->GetBounds();
    // The floating sprite's resized picture is made before it moves: a refused one leaves it where and as
    // it was, said once.
    if (resize && !rect.IsEmpty()) {
      PictureRefusalWatch refusals;
      CSprite::PreparedPicture prepared;
      if (!currentSprite_->PrepareResize(rect.right - rect.left, rect.bottom - rect.top, prepared)) {
        band_ = old;
        ReportRefusedPicture(refusals);
        return;
      }
      currentSprite_->TakePrepared(prepared, true);
    }
    currentSprite_->MoveTo(rect.left, rect.top, true);
    const PictureRect grown{before.left - 11, before.top - 11, before.right + 11, before.bottom + 11};
    UpdateViews(nullptr, &grown);
    UpdateViews(nullptr, &rect);
    return;
  }
  const bool modified = IsModified();
  try {
    switch (tool) {
      case kToolFilledRectangle: {
        // The filled rectangle keeps to the selection as the ellipse and the polygon do, and to itself: through
        // a mask of the two, since the fill takes a left edge of -1 for the mask's own box.
        CSelection area;
        if (selection_) {
          if (!MakeShapeMask(&area)) break;
          area.AddRectangle(rect.left, rect.top, rect.right, rect.bottom);
          area.Intersect(selection_.get());
        }
        if (!SaveUndoForFill(rect)) break;
        if (selection_) FillPicture(&display_, rect.left, rect.top, &area, rect.left, rect.top, rect.right, rect.bottom);
        else FillPictureRect(&display_, rect.left, rect.top, rect.left, rect.top, rect.right, rect.bottom);
        break;
      }
      case kToolFilledEllipse: {
        CSelection ellipse;
        if (!MakeShapeMask(&ellipse)) break;
        ellipse.AddEllipse(rect.left, rect.top, rect.right, rect.bottom);
        if (selection_) ellipse.Intersect(selection_.get());
        if (!SaveUndoForFill(rect)) break;
        FillPicture(&display_, rect.left, rect.top, &ellipse, rect.left, rect.top, rect.right, rect.bottom);
        break;
      }
      case kToolSelectRectangle: {
        auto selection = std::make_unique<CSelection>();
        if (selection->Create(&picture_) != 1) {
          band_ = old;
          ReportRefusedPicture(std::nullopt);
          return;
        }
        selection->AddRectangle(rect.left, rect.top, rect.right, rect.bottom);
        AdoptSelection(std::move(selection));
        return;
      }
      case kToolRectangle:
        if (SaveUndoAroundOutline(rect)) StrokeRectangle(rect.left, rect.top, rect.right, rect.bottom);
        break;
      case kToolEllipse: {
        if (!SaveUndoAroundOutline(rect)) break;
        const int w = rect.right - rect.left;
        const int h = rect.bottom - rect.top;
        StrokeEllipse(rect.left + w / 2, rect.top + h / 2, w / 2, h / 2);
        break;
      }
      default:
        UpdateViews(nullptr, nullptr);
        return;
    }
  } catch (const std::bad_alloc&) {
    // A shape the memory refused halfway through its painting: what it painted is taken off the display
    // copy and no step is kept, before the refusal is told.
    band_ = old;
    DropPendingUndo(modified);
    UpdateDisplay();
    throw;
  }
  band_ = {};
  CommitDisplay();
  UpdateViews(nullptr, nullptr);
}
