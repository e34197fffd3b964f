/*
 * Puts a picture document in a child window with five channel buttons in the caption and a
 * splitter whose panes each show the document in a form. The button index, the command id and the
 * channel index are the same number, 0 to 4. A click flips its button, then OnCommand reads all
 * buttons back, applies the channel rules and passes the result to the document. Activating a pane
 * makes its form the document's active view.
 */
#include "docview/child_frame.h"

#include <QCloseEvent>

#include "docview/picture_form.h"
#include "vyx/splitter_wnd.h"

CChildFrame::CChildFrame(COrvexKyPictureDoc* document, QWidget* parent)
    : CVyxMDIChildFrm(parent), document_(document) {
  Caption().SetIconPicture(kChildFrameIcon);
  // The number of items already present serves as the id, so the names have to stay in the order
  // of the channel constants.
  for (const char* name : {"Red", "Green", "Blue", "Alpha", "Composition"})
    Caption().AddItem(name, static_cast<int>(Caption().Items().size()));
  SetActiveDocument(document);
  splitter_ = new CVyxSplitterWnd(kMaxPaneRows, kMaxPaneColumns, QSize(kMinPaneSize, kMinPaneSize),
                                  [this](QWidget* parent) { return CreateForm(parent); });
  splitter_->onActivePaneChanged = [this](QWidget* pane) { PaneActivated(pane); };
  setWidget(splitter_);
  // The callback was attached after the splitter was built, so the pane active by now is announced
  // by hand.
  PaneActivated(splitter_->ActivePane());
  setMaximumSize(kMaxChildFrameTrack, kMaxChildFrameTrack);
  const ChannelFlags& flags = document->GetChannelFlags();
  const int states[5] = {flags.red, flags.green, flags.blue, flags.alpha, flags.composition};
  SetChannelButtons(states);
  OnUpdateFrameTitle();
}

CChildFrame::~CChildFrame() {
  // The panes are destroyed later, with the base class; a pane change then would call into a frame
  // whose own part is gone.
  splitter_->onActivePaneChanged = {};
  if (onClosed) onClosed();
}

void CChildFrame::OnUpdateFrameTitle() {
  CVyxMDIChildFrm::OnUpdateFrameTitle();
  if (onTitleChanged) onTitleChanged();
}

CPictureForm* CChildFrame::CreateForm(QWidget* parent) {
  auto* form = new CPictureForm(document_, parent);
  // The frame's handler is looked up at each call, so it may be set or replaced after the form was
  // made.
  form->Canvas()->infoReadout = [this](const InfoReadout& readout) {
    if (infoReadout) infoReadout(readout);
  };
  return form;
}

void CChildFrame::PaneActivated(QWidget* pane) {
  auto* form = dynamic_cast<CPictureForm*>(pane);
  if (form == nullptr || document_ == nullptr) return;
  document_->SetActiveView(form);
  form->Canvas()->UpdateScrollBars();
  // The zoom goes into the title only when there is a picture to zoom.
  if (form->Canvas()->Picture() != nullptr) document_->SetZoomTitle(form->Canvas()->View().zoom);
}

CPictureForm* CChildFrame::Form() const { return dynamic_cast<CPictureForm*>(splitter_->ActivePane()); }

std::vector<CPictureForm*> CChildFrame::Forms() const {
  std::vector<CPictureForm*> forms;
  for (QWidget* pane : splitter_->Panes())
    if (auto* form = dynamic_cast<CPictureForm*>(pane)) forms.push_back(form);
  return forms;
}

void CChildFrame::SetChannelButtons(const int flags[5]) {
  for (int item = 0; item < 5; ++item) Caption().SetItemState(item, flags[item], true);
}

ChannelFlags CChildFrame::CaptionFlags() const {
  ChannelFlags flags;
  for (int item = 0; item < 5; ++item) flags[item] = Caption().GetItemState(item);
  return flags;
}

bool CChildFrame::RouteCommand(int id) {
  CPictureForm* form = Form();
  // The active form is asked first, then the splitter, then the frame; the first to accept the
  // command ends the search.
  if (form != nullptr && form->RouteCommand(id)) return true;
  if (splitter_->RouteCommand(id)) return true;
  return OnCommand(id);
}

bool CChildFrame::OnCommand(int id) {
  if (id < 0 || id > 4) return false;
  // The caption already flipped the toggle: the rules settle the others.
  ChannelFlags flags = CaptionFlags();
  // With the three colours on, a click on Alpha reads back four switches on; the rules keep alpha
  // and clear the colours.
  NormalizeChannelFlags(id, &flags);
  const int states[5] = {flags.red, flags.green, flags.blue, flags.alpha, flags.composition};
  SetChannelButtons(states);
  document_->SetChannelFlags(flags);
  if (onChannelsChanged) onChannelsChanged(flags);
  return true;
}

void CChildFrame::closeEvent(QCloseEvent* event) {
  // Without a handler the window closes; a handler that returns false keeps it open.
  if (onCloseRequest && !onCloseRequest()) {
    event->ignore();
    return;
  }
  CVyxMDIChildFrm::closeEvent(event);
}
