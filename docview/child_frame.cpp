#include "docview/child_frame.h"

#include <QCloseEvent>

#include "docview/picture_form.h"

CChildFrame::CChildFrame(COrvexKyPictureDoc* document, QWidget* parent)
    : CVyxMDIChildFrm(parent), document_(document) {
  Caption().SetIconPicture(kChildFrameIcon);
  for (const char* name : {"Red", "Green", "Blue", "Alpha", "Composition"})
    Caption().AddItem(name, static_cast<int>(Caption().Items().size()));
  SetActiveDocument(document);
  form_ = new CPictureForm(document, this);
  setWidget(form_);
  setMaximumSize(kMaxChildFrameTrack, kMaxChildFrameTrack);
  const ChannelFlags& flags = document->GetChannelFlags();
  const int states[5] = {flags.red, flags.green, flags.blue, flags.alpha, flags.composition};
  SetChannelButtons(states);
  OnUpdateFrameTitle();
}

CChildFrame::~CChildFrame() {
  if (onClosed) onClosed();
}

void CChildFrame::OnUpdateFrameTitle() {
  CVyxMDIChildFrm::OnUpdateFrameTitle();
  if (onTitleChanged) onTitleChanged();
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
  if (form_ != nullptr && form_->RouteCommand(id)) return true;
  return OnCommand(id);
}

bool CChildFrame::OnCommand(int id) {
  if (id < 0 || id > 4) return false;
  // The caption already flipped the toggle: the rules settle the others.
  ChannelFlags flags = CaptionFlags();
  NormalizeChannelFlags(id, &flags);
  const int states[5] = {flags.red, flags.green, flags.blue, flags.alpha, flags.composition};
  SetChannelButtons(states);
  document_->SetChannelFlags(flags);
  if (onChannelsChanged) onChannelsChanged(flags);
  return true;
}

void CChildFrame::closeEvent(QCloseEvent* event) {
  if (onCloseRequest && !onCloseRequest()) {
    event->ignore();
    return;
  }
  CVyxMDIChildFrm::closeEvent(event);
}
