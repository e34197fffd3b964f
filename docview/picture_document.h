// COrvexKyPictureDoc: a picture or a composition being edited. It holds the picture, the display copy
// that tools paint into (the picture as the channel switches show it), the selection, the undo stack,
// the composition and its current sprite, and the band rectangle the views show as their tracker.
// Plain C++: its views are reached through CPictureDocumentView, so it lives and is tested without a
// window.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "docview/channel_flags.h"
#include "docview/picture_dialog_ports.h"
#include "engine/paint_document.h"
#include "picture/composition.h"
#include "picture/composition_history.h"
#include "picture/picture.h"
#include "picture/selection.h"
#include "picture/undo_stack.h"
#include "vyx/vyx_document.h"

class CDocumentWindow;
class CSprite;

// A rectangle in picture coordinates, right and bottom exclusive.
struct PictureRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool operator==(const PictureRect&) const = default;
};

// What the document asks of each view that shows its picture.
class CPictureDocumentView {
 public:
  virtual ~CPictureDocumentView() = default;
  virtual void ShowPicture(CPicture* picture) = 0;
  virtual void SetBandRect(const PictureRect& rect) = 0;
  // Repaints the part of the picture, or all of it for null.
  virtual void RedrawRect(const PictureRect* rect) = 0;
  // Lays the canvas out again in the view's client area.
  virtual void LayoutCanvas() = 0;
  // Starts or stops the marching ants.
  virtual void SetOutlineTimer(bool on) = 0;
  // The picture point shown at the view's top-left corner, where pasted sprites land.
  virtual PictureRect ScrollOrigin() const { return {}; }
  // Plays the zoom of a sprite arriving (from the view's corner to the sprite's size) or leaving (the
  // rectangle shrinking), in picture coordinates.
  virtual void AnimateSprite(const PictureRect& rect, bool opening) {
    (void)rect;
    (void)opening;
  }
};

inline constexpr const char* kSaveChangesQuestion =
    "Do you want to save changes to the document \"%s\" before closing ?";

inline constexpr const char* kSelectionNewerMessage =
    "Current version of Orvex Ky cannot load file \"%s\". It seams that this file was created using a more "
    "recent version of Orvex Ky.";
inline constexpr const char* kSelectionNotSelectionMessage =
    "The file \"%s\" is not a Orvex Ky Selection File, or has been created using a more recent version of "
    "Orvex Ky.";
inline constexpr const char* kSelectionSizeMessage =
    "The selection in file \"%s\" does not have the size of the picture.";

// The document is also what the painting engine paints on: its display copy, picture and selection.
class COrvexKyPictureDoc : public CVyxDocument, public CPaintDocument {
 public:
  COrvexKyPictureDoc();
  ~COrvexKyPictureDoc() override;

  // The document takes a deep copy of the picture (with an opaque alpha plane when it has none), enters
  // picture mode and is titled after the picture's file name. 1, or 0 when out of memory.
  int SetPicture(const CPicture* source);
  // The same, taking the picture's pixels over instead of copying them; the picture is left empty. The
  // passes over the pixels report to the table, which can stop them: 0 then too.
  int TakePicture(CPicture& source, const ProgressOps* progress = nullptr);
  // Takes the composition over (and the background it owns, else a copy of it) and enters composition mode;
  // 1, or 0 when out of memory or when the table stopped the passes over the pixels.
  int SetComposition(std::unique_ptr<CComposition> composition, const ProgressOps* progress = nullptr);

  void SetChannelFlags(const ChannelFlags& flags);
  const ChannelFlags& GetChannelFlags() const { return flags_; }
  bool IsCompositionMode() const { return flags_.composition != 0; }

  void UpdateDisplay();
  void CommitDisplay();
  // Keeps the rectangle (or with `whole` the whole picture) aside before a step changes it. The step is
  // recorded for Undo once it is done (the display committed, or the display made again from a changed
  // picture), and only when the picture no longer holds what was kept. False when nothing was kept (a
  // rectangle outside the picture, or no memory for it).
  bool SaveUndo(int left, int top, int right, int bottom, int whole);
  // The snapshot of a paint in the display copy over the rectangle (made already or about to be), to be
  // committed next: false when there is nothing to commit, or when the memory refused the snapshot, the
  // display copy then showing the picture again and the user told once.
  bool SavePaintedUndo(int left, int top, int right, int bottom);
  // The painted snapshot of a brush stroke: the box of the two corners grown by the paint brush's width
  // and height on each side, so that every pixel a stamp centred inside it can touch is kept.
  bool SaveUndoAroundStroke(int x0, int y0, int x1, int y1);
  // The painted snapshot of an outline along the rectangle's edges, grown by half the paint brush.
  bool SaveUndoAroundOutline(const PictureRect& rect);
  // The snapshot of a change to come (of the box, or of the whole picture for null: a dialog's, before it
  // opens, or a module's), so that a change without it is never made: false, said once, when the memory
  // refused it.
  bool SaveUndoBeforeChange(const PictureRect* box = nullptr);
  // Forgets the snapshot of a step that did not happen, with the modified flag the document had before.
  void DropPendingUndo(bool modified);
  void UpdateViews(CPictureDocumentView* skip, const PictureRect* rect);
  void OnChangedViewList();
  // The view the user works in (its frame's active pane); null when none is known.
  void SetActiveView(CPictureDocumentView* view) { activeView_ = view; }
  CPictureDocumentView* ActiveView() const { return activeView_; }
  void SetCurrentSprite(CSprite* sprite, bool keepBand, bool updateViews);
  // "<file> @ <zoom>%" for a zoom in 1/256 units; -1 gives an empty title.
  void SetZoomTitle(int zoom);
  void RefreshComposition();
  bool CanUndo() const;
  bool CanRedo() const;

  // The Colors, Image and Edit menu commands that change pixels. Each takes an undo snapshot first and
  // works on the selection when there is one, in the channels whose switches are on.
  void OnGrayScale();
  void OnNegative();
  void OnFlipVertical();
  void OnFlipHorizontal();
  // Turns the whole picture, alpha plane included: 1 quarter clockwise, -1 counter-clockwise, 2 half.
  void OnRotateQuarters(int quarters);
  void OnEditUndo();
  void OnEditRedo();
  // The commands that open a dialog or window through its port (docview/picture_dialog_ports.h).
  void OnColorsAdjust();
  void OnCountColors();
  void OnChangeColorDepth();
  void OnImageRotate();
  void OnImageResize();
  void OnImageCanvas();
  void OnImageInformation();
  void OnHistogram();
  void OnFullScreenPreview();
  // The clipboard commands of the Edit menu.
  void OnEditDelete();
  void OnEditCopy();
  void OnEditCut();
  CDocumentWindow* GetHistogram() const { return histogram_.get(); }
  // Runs a picture command by its menu id; false when the id is not one of them or it is disabled.
  bool RunPictureCommand(int id);
  // Whether the command's menu item is enabled now.
  bool IsPictureCommandEnabled(int id) const;

  // The closing query: true when the document may close.
  bool SaveModified();
  // File Save: the picture (or the composite) through a saver, or the composition as a composition
  // file. 1 saved, 0 failed (the user was told), -1 cancelled.
  int Save();
  // Drops the selection and the band (Select None, and before closing).
  void DropSelection();

  // Selection commands and the selection operations of the tools (selection_commands.cpp).
  void OnSelectAll();
  void OnSelectNone() { DropSelection(); }
  void OnSelectInverse();
  void OnSelectSimilar();
  void OnSelectionLoad();
  void OnSelectionSave();
  // Stops the views' ants, makes a magic-wand selection from (x, y) unless x is -1, rebuilds the outline
  // and starts the ants again.
  void ShowSelectionOutline(int x, int y);
  void SetOutlineTimers(bool on);
  void AdoptSelection(std::unique_ptr<CSelection> selection);
  void AddToSelection(std::unique_ptr<CSelection> selection);
  void SubtractFromSelection(const CSelection& selection);
  void ReplaceSelection(std::unique_ptr<CSelection> selection) { AdoptSelection(std::move(selection)); }
  // Drops the selection; the band is emptied only when asked and no sprite is current.
  void DropSelection(bool emptyBand);
  // The end of a rectangle drag on the canvas with the current tool; rect's right and bottom exclusive.
  void FinishRectangleDrag(const PictureRect& rect, bool resize);
  void CropToSelection();
  // The selected pixels' extent, right and bottom exclusive; empty without a selection or selected pixel.
  PictureRect SelectedExtent() const;

  // Sprite commands (sprite_commands.cpp). The saves answer 1 saved, 0 failed, -1 cancelled.
  void OnPaste();
  // Takes the sprite over and makes it the floating sprite, or the top sprite of the composition; false
  // when the memory refused it (said once), the document left as it was.
  bool PasteSprite(CSprite* sprite);
  // Pastes the sprites in order until one is refused; answers how many were pasted.
  int PasteSprites(std::vector<std::unique_ptr<CSprite>> sprites);
  void DeleteSprite(bool history);
  void OnMerge();
  void OnSpriteCopy();
  void OnSpriteCut();
  void OnSpriteEdit();
  int OnSpriteSave();
  int OnSpriteSaveAsPicture();
  void OnSpriteLoad();
  void OnInsertSprite();
  void OnInsert();
  // Copies the selected part of the display copy as a sprite; alpha 0 where unselected.
  void CopySelectionAsSprite();
  // keys: kKeyShift and kKeyControl.
  void ClickSprite(int keys, int x, int y);
  void SelectNextSprite();
  // 0 trim, 1 quarter turn counter-clockwise, 2 clockwise, 3 turn by a degrees, 4 resample to a x b,
  // 5 mirror left-right, 6 mirror top-bottom.
  void TransformSprite(int type, int a, int b);
  void AlignSprite(bool toPicture, int position);

  // Composition commands (composition_commands.cpp).
  int OnCompositionSave();
  int OnCompositionSaveAsPicture();
  void GroupSprites();
  void UngroupSprites();
  void ExplodeSprites();
  void FlattenSprites();
  void BringSpritesToFront();
  void SendSpritesToBack();
  void MoveSpritesBackward();
  void MoveSpritesForward();
  CCompositionHistory& GetHistory() { return history_; }
  // Records the sprite before a sprite service changes it: 1 when it belongs to the composition, 2 (said
  // once) when the memory refused its copy and the sprite must not change.
  int PushSpriteUndo(CSprite* sprite);

  // Draws the floating sprite again over the display copy, saving what lies under it.
  void RedrawFloatingSprite();
  // Edit > Copy as sprite: the current sprites, else the selected part, else the whole display copy.
  void OnCopyAsSprite();

  // Runs a selection, sprite or composition command by its menu id; false when not one or disabled.
  bool RunSpriteCommand(int id);
  bool IsSpriteCommandEnabled(int id) const;

  CPicture* GetPicture() { return &picture_; }
  CPicture* GetDisplay() { return &display_; }
  CPicture* GetWorkingPicture() override { return &display_; }
  CPicture* GetDocumentPicture() override { return &picture_; }
  CSelection* GetSelection() override { return selection_.get(); }
  // The picture the views show: the composite in composition mode, else the display copy.
  CPicture* ShownPicture();
  CComposition* GetComposition() const { return composition_.get(); }
  CSelection* GetSelection() const { return selection_.get(); }
  // Makes a selection of the picture's size when there is none.
  CSelection* EnsureSelection();
  void DeleteSelection() { InstallSelection(nullptr, true); }
  // Reads a selection file into the document's selection. A file of another size than the picture is
  // refused. 1 read, else the user was told why.
  int LoadSelectionFile(const std::string& path);
  CUndoStack& GetUndoStack() { return undo_; }
  CSprite* GetCurrentSprite() const { return currentSprite_; }
  const PictureRect& GetChangedRect() const { return changed_; }
  const PictureRect& GetBandRect() const { return band_; }
  void SetBandRect(const PictureRect& rect) { band_ = rect; }
  // The file name of the picture's path.
  std::string FileName() const;

 private:
  // The picture just set becomes the document's: an opaque alpha plane when it has none, the views and the
  // title, and in picture mode the display copy (a composition shows its own picture). 0 when out of
  // memory or when the table stopped the passes over the pixels.
  int EnterPicture(const ProgressOps* progress, bool forComposition);
  // The display copy made again from the picture, band by band; false when out of memory (told) or stopped.
  bool RefreshDisplay(const ProgressOps* progress);
  // SetChannelFlags, the composition's picture drawn band by band; false when out of memory or stopped.
  bool EnterChannelFlags(const ChannelFlags& flags, const ProgressOps* progress);
  // Gives the display copy the picture's size; false when out of memory.
  bool SizeDisplay();
  void ForEachView(const std::function<void(CPictureDocumentView*)>& action);
  void DropCurrentSprite();
  // The one place the selection object is replaced or freed: the floating sprite's mask follows it first,
  // so the sprite never draws through a selection that is gone.
  void InstallSelection(std::unique_ptr<CSelection> selection, bool redrawSprite);
  // A selection always has the picture's size: one left from another size is dropped.
  void DropMismatchedSelection();
  // The box a pixel command works on: the selection's inclusive box made right and bottom exclusive, or
  // the whole picture.
  PictureRect CommandBox() const;
  // Runs a per-row pixel change over the command box of the display copy with an undo snapshot, progress
  // and commit. The row function gets the display row, the stored row, the mask row (null without a
  // selection) and the box's column range.
  void RunPixelCommand(const std::function<void(uint8_t*, const uint8_t*, const uint8_t*, int, int)>& row);
  // The snapshot of a filled rectangle or ellipse: the rectangle and the row below it.
  bool SaveUndoForFill(const PictureRect& rect);
  bool MakeShapeMask(CSelection* mask);
  // A dialog that replaced the picture (its size may have changed): the display copy follows.
  void AfterPictureDialog(int result);
  // The snapshot of a step that does not go without one, as SaveUndo takes it; false, the document as it
  // was, when the memory refused it (always true for a document without undo levels).
  bool SaveStepUndo(int left, int top, int right, int bottom, int whole);
  bool SaveWholeUndo();
  // Colors Enhancement or Rotate through its port, which changes the display copy: the snapshot of the box
  // (the whole picture for null) is had first, and the picture takes what the dialog applied.
  void RunDisplayDialog(const PictureRect* box, const std::function<int()>& port);
  // Resize or Canvas through its port: the display copy of the new size and the undo snapshot are made
  // before the picture changes.
  void RunReshapingDialog(const std::function<int(CPicture*, ReshapeUndo)>& port);
  // The step SaveUndo began is done: recorded for Undo when it changed the picture, else forgotten.
  void RecordPendingUndo();
  // Drops the selection after Copy and Cut, as Select None does.
  void DropSelectionAfterCopy();
  // Runs a cut's copy, then its delete unless the copy was refused memory; false when either was refused
  // (said once), the clipboard then holding again what it held before.
  bool CutToClipboard(const std::function<void()>& copy, const std::function<void()>& remove);
  // Runs a copy to the clipboard; memory refused on the way (a picture, or an allocation, which goes on to be
  // told where the command ends) leaves the clipboard holding again what it held before, said once. False
  // when it was refused.
  static bool PlaceOnClipboard(const std::function<void()>& place);
  // The composition's current sprite becomes the document's current sprite.
  void MakeCompositionCurrentSpriteCurrent();
  // Composition mode's Undo (backward) and Redo (forward): the history steps and its sprite becomes current.
  void StepCompositionHistory(bool forward);
  // Undo (or Redo when forward) in picture mode; a step without the memory it needs is not taken and said.
  void StepPictureHistory(bool forward);
  // The tool palette's Undo and Redo buttons follow CanUndo and CanRedo.
  static void TellUndoStateChanged();
  void SelectionChanged();
  // The selected sprites of the composition and their indices, in order.
  void CollectSelected(std::vector<CSprite*>* sprites, std::vector<int>* indices) const;
  void AfterOrderChange(void (CComposition::*change)());
  void AfterGrouping(void (CComposition::*change)());
  // The view pasted sprites land in and animate in: the active one, else the first one, or null.
  CPictureDocumentView* TargetPictureView();

  CPicture picture_;
  CPicture display_;
  std::unique_ptr<CComposition> composition_;
  std::unique_ptr<CSelection> selection_;
  CUndoStack undo_;
  // What SaveUndo kept aside for the step under way; flags 0 when none is.
  UndoEntry pendingUndo_;
  CCompositionHistory history_;
  ChannelFlags flags_;
  PictureRect changed_;
  PictureRect band_;
  CSprite* currentSprite_ = nullptr;
  CPictureDocumentView* activeView_ = nullptr;
  std::unique_ptr<CDocumentWindow> histogram_;
};
