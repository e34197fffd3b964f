/*
 * Shows what the undo stacks hold, one stack and one entry at a time, and empties them on request.
 * OnInitDialog fills in the totals and opens buffer 0. From there OnCommand moves through
 * ShowBuffer, which starts at layer 0 by way of ShowLayer, or calls ShowLayer alone. buffer_ and
 * layer_ keep the position, and state_ owns the preview picture that the state view points to. No
 * stack pointer is stored: the list is asked for afresh, so buffer_ has to be checked against its
 * present length before use.
 */
#include "dialogs/undo_info_dlg.h"

#include "dialogs/dialog_services.h"
#include "picture/number_texts.h"
#include "picture/undo_stack.h"
#include "vyx/picture_view.h"
#include "vyx/static_controls.h"

namespace {

// The columns are id, kind, text, left, top, width and height, then style and frame where given.
// Rows with a kUndoInfo id are the ones the code below addresses; bare numbers belong to fixed
// labels, group boxes and lines. The group boxes and the right-hand pane share the right edge 248
// (20 + 228 and 140 + 108), so their widths have to change together. Values start as "---" and,
// apart from the two totals, keep that text when there is no stack to show.
const DialogControl kControls[] = {
    {1139, ControlKind::kGroupBox, "General Information", 20, 8, 228, 34, kStyleDisabled, FrameKind::kGroupTitle},
    {1501, ControlKind::kText, "Memory used :", 26, 18, 70, 10, kStyleRight},
    {kUndoInfoMemoryUsed, ControlKind::kText, "---", 100, 18, 80, 10, kStyleLeft},
    {1502, ControlKind::kText, "Number of buffers :", 26, 28, 70, 10, kStyleRight},
    {kUndoInfoBuffers, ControlKind::kText, "---", 100, 28, 80, 10, kStyleLeft},
    {1138, ControlKind::kGroupBox, "Buffer information", 20, 46, 228, 132, kStyleDisabled, FrameKind::kGroupTitle},
    {1506, ControlKind::kText, "Buffer # :", 26, 58, 50, 10, kStyleRight},
    {kUndoInfoBuffer, ControlKind::kText, "---", 78, 58, 20, 10, kStyleLeft},
    {kUndoInfoPreviousBuffer, ControlKind::kButton, "-", 100, 57, 12, 11},
    {kUndoInfoNextBuffer, ControlKind::kButton, "+", 114, 57, 12, 11},
    {1508, ControlKind::kText, "Memory needed :", 128, 58, 56, 10, kStyleRight},
    {kUndoInfoBufferMemory, ControlKind::kText, "---", 186, 58, 58, 10, kStyleLeft},
    {1048, ControlKind::kLine, "", 26, 70, 216, 2},
    {1507, ControlKind::kText, "Layer # :", 26, 76, 50, 10, kStyleRight},
    {kUndoInfoLayer, ControlKind::kText, "---", 78, 76, 20, 10, kStyleLeft},
    {kUndoInfoPreviousLayer, ControlKind::kButton, "-", 100, 75, 12, 11},
    {kUndoInfoNextLayer, ControlKind::kButton, "+", 114, 75, 12, 11},
    {1534, ControlKind::kText, "Memory needed :", 128, 76, 56, 10, kStyleRight},
    {kUndoInfoLayerMemory, ControlKind::kText, "---", 186, 76, 58, 10, kStyleLeft},
    {1049, ControlKind::kLine, "", 26, 88, 216, 2},
    {1511, ControlKind::kText, "X Position :", 26, 94, 50, 10, kStyleRight},
    {kUndoInfoX, ControlKind::kText, "---", 78, 94, 40, 10, kStyleLeft},
    {1512, ControlKind::kText, "Y Position :", 26, 104, 50, 10, kStyleRight},
    {kUndoInfoY, ControlKind::kText, "---", 78, 104, 40, 10, kStyleLeft},
    {1509, ControlKind::kText, "Width :", 26, 114, 50, 10, kStyleRight},
    {kUndoInfoWidth, ControlKind::kText, "---", 78, 114, 40, 10, kStyleLeft},
    {1510, ControlKind::kText, "Height :", 26, 124, 50, 10, kStyleRight},
    {kUndoInfoHeight, ControlKind::kText, "---", 78, 124, 40, 10, kStyleLeft},
    {1513, ControlKind::kText, "Red Plan :", 128, 94, 56, 10, kStyleRight},
    {kUndoInfoRed, ControlKind::kText, "---", 186, 94, 40, 10, kStyleLeft},
    {1514, ControlKind::kText, "Green Plan :", 128, 104, 56, 10, kStyleRight},
    {kUndoInfoGreen, ControlKind::kText, "---", 186, 104, 40, 10, kStyleLeft},
    {1515, ControlKind::kText, "Blue Plan :", 128, 114, 56, 10, kStyleRight},
    {kUndoInfoBlue, ControlKind::kText, "---", 186, 114, 40, 10, kStyleLeft},
    {1516, ControlKind::kText, "Alpha Plan :", 128, 124, 56, 10, kStyleRight},
    {kUndoInfoAlpha, ControlKind::kText, "---", 186, 124, 40, 10, kStyleLeft},
    {1050, ControlKind::kLine, "", 26, 136, 216, 2},
    {1536, ControlKind::kText, "Parent Width :", 26, 142, 60, 10, kStyleRight},
    {kUndoInfoParentWidth, ControlKind::kText, "---", 88, 142, 40, 10, kStyleLeft},
    {1539, ControlKind::kText, "Parent Height :", 26, 152, 60, 10, kStyleRight},
    {kUndoInfoParentHeight, ControlKind::kText, "---", 88, 152, 40, 10, kStyleLeft},
    {kUndoInfoStateView, ControlKind::kPictureView, "Preview", 20, 186, 108, 44, 0, FrameKind::kSunken},
    {kUndoInfoStateSave, ControlKind::kSysButton, "Save as picture", 20, 232, 14, 14},
    {kUndoInfoStateCopy, ControlKind::kSysButton, "Copy to clipboard", 36, 232, 14, 14},
    {kUndoInfoStateShow, ControlKind::kSysButton, "View", 52, 232, 14, 14},
    {kUndoInfoStateExport, ControlKind::kSysButton, "Export as picture", 68, 232, 14, 14},
    {kUndoInfoPictureView, ControlKind::kPictureView, "Picture", 140, 186, 108, 44, 0, FrameKind::kSunken},
    {kUndoInfoPictureSave, ControlKind::kSysButton, "Save", 140, 232, 14, 14},
    {kUndoInfoPictureCopy, ControlKind::kSysButton, "Copy to clipboard", 156, 232, 14, 14},
    {kUndoInfoPictureShow, ControlKind::kSysButton, "View", 172, 232, 14, 14},
    {kUndoInfoPictureExport, ControlKind::kSysButton, "Export as picture", 188, 232, 14, 14},
    {1051, ControlKind::kLine, "", 20, 248, 228, 2},
    {kUndoInfoHelp, ControlKind::kSysButton, "Help", 20, 252, 14, 14},
    {kUndoInfoAbout, ControlKind::kSysButton, "About", 36, 252, 14, 14},
    {kUndoInfoFreeCurrent, ControlKind::kButton, "Free &Curren Buffer", 56, 254, 66, 12},
    {kUndoInfoFreeAll, ControlKind::kButton, "Free &All Buffers", 126, 254, 62, 12},
    {kUndoInfoClose, ControlKind::kButton, "C&lose", 198, 254, 50, 12},
    {kUndoInfoCaptionX, ControlKind::kCaptionButton, "X", 0, 0, 10, 10, 0, FrameKind::kCaptionButton},
};
const DialogTemplate kTemplate{"Orvex Ky - Undo/Redo Buffers Info", 256, 270, 0, "Ms Sans Serif", 8, kControls};

// Both panes list their ids in the same order: save, copy, show, export.
const PicturePaneButtons kStatePane{kUndoInfoStateSave, kUndoInfoStateCopy, kUndoInfoStateShow, kUndoInfoStateExport};
const PicturePaneButtons kPicturePane{kUndoInfoPictureSave, kUndoInfoPictureCopy, kUndoInfoPictureShow,
                                      kUndoInfoPictureExport};
const DialogHelp kHelp{"book3.hlp", 63, "book3/undoredo.htm"};

// 328 comes out as "328.0 Bytes" and 0 as "0 Byte".
QString Bytes(uint64_t size) { return QString::fromStdString(FormatByteSize(size, false)); }

}  // namespace

// An empty list gives 0. The pointers are used unchecked, so none may be null.
uint64_t TotalUndoMemory(const std::vector<CUndoStack*>& stacks) {
  uint64_t total = 0;
  for (const CUndoStack* stack : stacks) total += stack->GetTotalSize();
  return total;
}

CUndoInfoDlg::CUndoInfoDlg(QWidget* parent) : CVyxWindow(&kTemplate, parent) {}

CUndoInfoDlg::~CUndoInfoDlg() = default;

// Counts stacks, not entries: an emptied stack still adds one to the number of buffers while
// adding 0 bytes.
void CUndoInfoDlg::ShowTotals() {
  const std::vector<CUndoStack*> stacks = AllUndoStacks();
  Item<CVyxText>(this, kUndoInfoBuffers)->SetInt(static_cast<int>(stacks.size()));
  Item<CVyxText>(this, kUndoInfoMemoryUsed)->SetText(Bytes(TotalUndoMemory(stacks)));
}

// Gives null for the initial buffer_ of -1 and for a position past the end of a list that has
// since become shorter.
CUndoStack* CUndoInfoDlg::CurrentStack() const {
  const std::vector<CUndoStack*> stacks = AllUndoStacks();
  return buffer_ >= 0 && buffer_ < static_cast<int>(stacks.size()) ? stacks[buffer_] : nullptr;
}

void CUndoInfoDlg::OnInitDialog() {
  CVyxWindow::OnInitDialog();
  AddPanel(GetDlgItem(kUndoInfoStateView), "Buffer");
  AddPanel(GetDlgItem(kUndoInfoPictureView), "Picture");
  Item<CVyxPicture>(this, kUndoInfoStateView)->SetPicture(nullptr, 1, 1);
  Item<CVyxPicture>(this, kUndoInfoPictureView)->SetPicture(nullptr, 1, 1);
  const int help[] = {kUndoInfoHelp};
  SetPictureButtonKeys(*this, kStatePane, help, kUndoInfoAbout);
  SetPictureButtonKeys(*this, kPicturePane, {}, 0);
  SetTitle("Orvex Ky - Undo/Redo Buffers Info");
  ShowTotals();
  // The step buttons start disabled; ShowBuffer and ShowLayer enable those that have somewhere to
  // go. With no stacks neither runs, so all four stay off.
  for (int id : {kUndoInfoPreviousBuffer, kUndoInfoNextBuffer, kUndoInfoPreviousLayer, kUndoInfoNextLayer})
    GetDlgItem(id)->setEnabled(false);
  if (AllUndoStacks().empty()) {
    GetDlgItem(kUndoInfoFreeCurrent)->setEnabled(false);
    GetDlgItem(kUndoInfoFreeAll)->setEnabled(false);
  } else {
    ShowBuffer(0);
  }
}

// An index out of range changes nothing on show and leaves buffer_ alone; it only disables the
// button that frees the current buffer.
void CUndoInfoDlg::ShowBuffer(int index) {
  const std::vector<CUndoStack*> stacks = AllUndoStacks();
  const int count = static_cast<int>(stacks.size());
  const bool valid = index >= 0 && index < count;
  if (valid) {
    CUndoStack* stack = stacks[index];
    Item<CVyxText>(this, kUndoInfoBufferMemory)->SetText(Bytes(stack->GetTotalSize()));
    // Buffers are numbered from 0 on screen too, so the second of two reads "1".
    Item<CVyxText>(this, kUndoInfoBuffer)->SetInt(index);
    // A change of buffer goes back to layer 0, because the old layer number means nothing in
    // another stack.
    ShowLayer(stack, 0);
    CPicture* picture = stack->GetPicture();
    Item<CVyxPicture>(this, kUndoInfoPictureView)->ShowPicture(picture, 1);
    // A stack may have no picture; its parent size then reads 0 x 0.
    Item<CVyxText>(this, kUndoInfoParentWidth)->SetInt(picture != nullptr ? picture->GetWidth() : 0);
    Item<CVyxText>(this, kUndoInfoParentHeight)->SetInt(picture != nullptr ? picture->GetHeight() : 0);
    // With two stacks, index 0 allows only the step forward and index 1 only the step back.
    GetDlgItem(kUndoInfoPreviousBuffer)->setEnabled(index > 0);
    GetDlgItem(kUndoInfoNextBuffer)->setEnabled(index < count - 1);
    buffer_ = index;
  }
  GetDlgItem(kUndoInfoFreeCurrent)->setEnabled(valid);
}

// Fills the entry's fields, rebuilds the preview and then records the position. The index is not
// checked here; callers pass 0 or a step from the shown layer, and the buttons disabled at both
// ends keep such steps in range.
void CUndoInfoDlg::ShowLayer(CUndoStack* stack, int index) {
  Item<CVyxText>(this, kUndoInfoLayerMemory)->SetText(Bytes(stack->GetEntrySize(index)));
  Item<CVyxText>(this, kUndoInfoLayer)->SetInt(index);
  const UndoEntry* entry = stack->GetEntry(index);
  // A stack without entries has nothing at index 0, so a default entry stands in and the fields
  // are still rewritten instead of keeping the previous stack's values.
  const UndoEntry empty;
  if (entry == nullptr) entry = &empty;
  Item<CVyxText>(this, kUndoInfoX)->SetInt(entry->x);
  Item<CVyxText>(this, kUndoInfoY)->SetInt(entry->y);
  Item<CVyxText>(this, kUndoInfoWidth)->SetInt(entry->width);
  Item<CVyxText>(this, kUndoInfoHeight)->SetInt(entry->height);
  const std::pair<int, int> planes[] = {
      {kUndoInfoRed, kUndoRed}, {kUndoInfoGreen, kUndoGreen}, {kUndoInfoBlue, kUndoBlue}, {kUndoInfoAlpha, kUndoAlpha}};
  for (auto [id, bit] : planes) {
    // kUndoWholePicture is compared as a whole value, not tested as a bit: an entry saved that way
    // holds all the planes. Otherwise each plane has its own bit, so an entry flagged kUndoRed
    // alone gives Yes, No, No, No.
    const bool saved = entry->flags == kUndoWholePicture || (entry->flags & bit) != 0;
    Item<CVyxText>(this, id)->SetText(saved ? "Yes" : "No");
  }
  auto* view = Item<CVyxPicture>(this, kUndoInfoStateView);
  // The view holds a plain pointer to the picture in state_. It has to let go before reset deletes
  // that picture, or it would point to freed memory.
  view->ShowPicture(nullptr, 1);
  // The dialog takes ownership of the new picture. It may be null, as for a stack without entries,
  // and the view then shows none.
  state_.reset(stack->MakeStatePicture(index));
  view->ShowPicture(state_.get(), 1);
  GetDlgItem(kUndoInfoPreviousLayer)->setEnabled(index > 0);
  // With no entries this compares 0 with -1, so the button is disabled without a separate test.
  GetDlgItem(kUndoInfoNextLayer)->setEnabled(index < stack->GetUsedCount() - 1);
  layer_ = index;
}

void CUndoInfoDlg::OnCommand(int id) {
  // The pane buttons are tried first, each pane with the picture it shows at present; an id that
  // one of them handles goes no further.
  if (RunPaneButton(kStatePane, id, Item<CVyxPicture>(this, kUndoInfoStateView)->Picture()) ||
      RunPaneButton(kPicturePane, id, Item<CVyxPicture>(this, kUndoInfoPictureView)->Picture()))
    return;
  // Looked up for each command, and null when buffer_ no longer fits the list.
  CUndoStack* stack = CurrentStack();
  switch (id) {
    case kUndoInfoPreviousBuffer:
    case kUndoInfoNextBuffer:
      if (stack != nullptr) ShowBuffer(buffer_ + (id == kUndoInfoNextBuffer ? 1 : -1));
      break;
    case kUndoInfoPreviousLayer:
    case kUndoInfoNextLayer:
      if (stack != nullptr) ShowLayer(stack, layer_ + (id == kUndoInfoNextLayer ? 1 : -1));
      break;
    case kUndoInfoFreeCurrent:
    case kUndoInfoFreeAll:
      if (id == kUndoInfoFreeAll) {
        // Clear empties a stack but leaves it in the list, so freeing everything does not bring
        // the number of buffers to 0.
        for (CUndoStack* each : AllUndoStacks()) each->Clear();
      } else if (stack != nullptr) {
        stack->Clear();
      }
      // The totals, the fields and the preview still describe the entries just freed, so all are
      // refreshed. The display returns to buffer 0 even if another buffer was the one freed.
      ShowTotals();
      if (!AllUndoStacks().empty()) {
        ShowBuffer(0);
      } else {
        GetDlgItem(kUndoInfoFreeCurrent)->setEnabled(false);
        GetDlgItem(kUndoInfoFreeAll)->setEnabled(false);
      }
      break;
    case kUndoInfoHelp: ShowDialogHelp(kHelp); break;
    case kUndoInfoAbout: ShowAboutBox(); break;
    case kUndoInfoClose:
    case kUndoInfoCaptionX: EndDialog(2); break;
    default: break;
  }
}
