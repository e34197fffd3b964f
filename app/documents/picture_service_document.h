// An open picture document as the add-on services see it: the services' steps mapped onto the
// document's own picture, composition, selection, display copy and undo.
#pragma once

#include "app/addon_host/host_services.h"

class COrvexKyPictureDoc;

class CPictureServiceDocument : public CServiceDocument {
 public:
  explicit CPictureServiceDocument(COrvexKyPictureDoc* document) : document_(document) {}

  CPicture* ServicePicture() override;
  CComposition* ServiceComposition() override;
  CSprite* ServiceCurrentSprite() override;
  CSelection* ServiceSelection() override;
  bool InCompositionMode() override;
  ChannelSwitches ServiceChannelSwitches() override;
  // Records the sprite in the composition history when it belongs to the document's composition.
  bool PushSpriteUndo(CSprite* sprite) override;
  void CommitDisplay() override;
  bool SaveUndo() override;
  void AbandonUndo() override;
  void UpdateDisplay() override;
  void RefreshComposition() override;
  void RedrawFloatingSprite() override;

 private:
  COrvexKyPictureDoc* document_;
  bool modifiedBeforeUndo_ = false;
};
