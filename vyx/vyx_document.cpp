#include "vyx/vyx_document.h"

#include <algorithm>
#include <new>

CVyxView::~CVyxView() {
  if (document_ != nullptr) document_->RemoveView(this);
}

CVyxDocument::~CVyxDocument() {
  for (CVyxView* view : views_) view->document_ = nullptr;
}

void CVyxDocument::SetTitle(const std::string& title) {
  title_ = title;
  std::vector<CVyxDocumentFrame*> told;
  for (CVyxView* view : views_) {
    CVyxDocumentFrame* frame = view->GetParentFrame();
    if (frame == nullptr || std::find(told.begin(), told.end(), frame) != told.end()) continue;
    told.push_back(frame);
    // A frame is told once the title is the document's: one that cannot show it for want of memory keeps
    // the caption it had, and what changed the title stands rather than being followed by a refusal.
    try {
      frame->OnUpdateFrameTitle();
    } catch (const std::bad_alloc&) {
    }
  }
}

void CVyxDocument::AddView(CVyxView* view) {
  if (view == nullptr || view->document_ == this) return;
  if (view->document_ != nullptr) view->document_->RemoveView(view);
  views_.push_back(view);
  view->document_ = this;
}

void CVyxDocument::RemoveView(CVyxView* view) {
  auto at = std::find(views_.begin(), views_.end(), view);
  if (at == views_.end()) return;
  views_.erase(at);
  view->document_ = nullptr;
}

void CVyxDocument::UpdateAllViews(CVyxView* sender, long hint) {
  for (CVyxView* view : views_)
    if (view != sender) view->OnUpdate(sender, hint);
}

void CVyxDocument::UpdateTitle(const std::string& text) {
  std::string cut = CutUtf8(text, kMaxDocumentTitle);
  if (cut == updatedTitle_) return;
  updatedTitle_ = std::move(cut);
  SetTitle(updatedTitle_);
}

CVyxDocumentFrame* CVyxDocument::GetFirstViewFrame() const {
  return views_.empty() ? nullptr : views_.front()->GetParentFrame();
}

std::string CutUtf8(const std::string& text, size_t maxBytes) {
  if (text.size() <= maxBytes) return text;
  size_t end = maxBytes;
  // Step back over continuation bytes so that a character is never split.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}
