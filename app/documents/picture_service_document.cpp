/*
 * Forwards the services' calls to the open document and keeps one piece of state of its own, the
 * modified flag that SaveUndo notes and AbandonUndo hands back, so SaveUndo has to come first.
 */
#include "app/documents/picture_service_document.h"

#include "docview/picture_document.h"
#include "picture/composition.h"
#include "picture/sprite.h"

CPicture* CPictureServiceDocument::ServicePicture() { return document_->GetPicture(); }
CComposition* CPictureServiceDocument::ServiceComposition() { return document_->GetComposition(); }
CSprite* CPictureServiceDocument::ServiceCurrentSprite() { return document_->GetCurrentSprite(); }
CSelection* CPictureServiceDocument::ServiceSelection() { return document_->GetSelection(); }
bool CPictureServiceDocument::InCompositionMode() { return document_->IsCompositionMode(); }

CServiceDocument::ChannelSwitches CPictureServiceDocument::ServiceChannelSwitches() {
  const ChannelFlags& flags = document_->GetChannelFlags();
  // A flag with any non-zero value counts as on: 0, 2, 1 gives false, true, true.
  return {flags.red != 0, flags.green != 0, flags.blue != 0};
}
// Only a result of exactly 1 becomes true.
bool CPictureServiceDocument::PushSpriteUndo(CSprite* sprite) { return document_->PushSpriteUndo(sprite) == 1; }
void CPictureServiceDocument::CommitDisplay() { document_->CommitDisplay(); }

bool CPictureServiceDocument::SaveUndo() {
  // Read before the undo is saved, so it holds the state from before the change; a second SaveUndo
  // overwrites it.
  modifiedBeforeUndo_ = document_->IsModified();
  return document_->SaveUndoBeforeChange();
}

void CPictureServiceDocument::AbandonUndo() { document_->DropPendingUndo(modifiedBeforeUndo_); }

void CPictureServiceDocument::UpdateDisplay() { document_->UpdateDisplay(); }
void CPictureServiceDocument::RefreshComposition() { document_->RefreshComposition(); }

void CPictureServiceDocument::RedrawFloatingSprite() {
  CSprite* sprite = document_->GetCurrentSprite();
  // In composition mode the views aren't updated here either.
  if (sprite == nullptr || document_->IsCompositionMode()) return;
  // Saves the background under the sprite again from the new picture and draws the sprite over it.
  document_->RedrawFloatingSprite();
  document_->UpdateViews(nullptr, nullptr);
}
