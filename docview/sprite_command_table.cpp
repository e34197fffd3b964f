// The selection, sprite and composition commands by menu id, with the rule that enables each.
#include <algorithm>
#include <iterator>

#include "docview/document_ports.h"
#include "docview/picture_document.h"
#include "docview/sprite_command_ids.h"
#include "docview/document_files.h"

// Decides from the document's state whether a command may run, then dispatches it. Both switches
// depend on the mode (picture or composition), the current sprite and the selection;
// RunSpriteCommand asks the enabling rule first, so its handlers start with those conditions met.
// Properties commands also need their port set. An id without a case is disabled.
bool COrvexKyPictureDoc::IsSpriteCommandEnabled(int id) const {
  const bool composition = IsCompositionMode();
  const bool sprite = currentSprite_ != nullptr;
  switch (id) {
    case kCmdSelectionAll:
    case kCmdCopyAsSprite:
    case kCmdSpriteLoad:
    case kCmdInsertSprite:
    case kCmdInsert:
      return true;
    case kCmdSelectionNone:
      return composition ? composition_->GetSelectedCount() > 0 : selection_ != nullptr;
    case kCmdSelectionInverse:
      return composition || selection_ != nullptr;
    case kCmdSelectionSimilar:
      return !composition && selection_ != nullptr && selection_->SeedColor().has_value();
    case kCmdSelectionLoad:
      return !composition;
    case kCmdSelectionSave:
      return !composition && selection_ != nullptr;
    // A picture without a floating sprite can still be saved, as OnSpriteSave then makes a sprite
    // of the picture itself; only a composition needs a current one.
    case kCmdSpriteSave:
      return !composition || sprite;
    case kCmdSpriteSaveAsPicture:
    case kCmdSpriteDelete:
    case kCmdSpriteEdit:
    case kCmdSpriteCopy:
    case kCmdSpriteCut:
      return sprite;
    case kCmdSpriteProperties:
      return sprite && DocPorts().showSpriteProperties != nullptr;
    case kCmdSpriteMerge:
      return sprite && !composition;
    case kCmdCompositionSave:
    case kCmdCompositionSaveAsPicture:
      return composition;
    case kCmdCompositionProperties:
      return composition && DocPorts().showCompositionProperties != nullptr;
    case kCmdEditPaste:
      return ClipboardOffersPaste();
    default:
      return false;
  }
}

bool COrvexKyPictureDoc::RunSpriteCommand(int id) {
  // This check also guards the direct calls below: the properties ports are known to be set and
  // their sprite or composition to exist.
  if (!IsSpriteCommandEnabled(id)) return false;
  switch (id) {
    case kCmdSelectionAll: OnSelectAll(); break;
    case kCmdSelectionNone: OnSelectNone(); break;
    case kCmdSelectionInverse: OnSelectInverse(); break;
    case kCmdSelectionSimilar: OnSelectSimilar(); break;
    case kCmdSelectionLoad: OnSelectionLoad(); break;
    case kCmdSelectionSave: OnSelectionSave(); break;
    case kCmdSpriteLoad: OnSpriteLoad(); break;
    case kCmdSpriteSave: OnSpriteSave(); break;
    case kCmdSpriteSaveAsPicture: OnSpriteSaveAsPicture(); break;
    case kCmdInsertSprite: OnInsertSprite(); break;
    case kCmdInsert: OnInsert(); break;
    case kCmdSpriteMerge: OnMerge(); break;
    // True records the deletion as an undo step in a composition; a floating sprite is deleted
    // without one.
    case kCmdSpriteDelete: DeleteSprite(true); break;
    case kCmdSpriteEdit: OnSpriteEdit(); break;
    case kCmdSpriteProperties: DocPorts().showSpriteProperties(currentSprite_); break;
    case kCmdSpriteCopy: OnSpriteCopy(); break;
    case kCmdSpriteCut: OnSpriteCut(); break;
    case kCmdCompositionSave: OnCompositionSave(); break;
    case kCmdCompositionSaveAsPicture: OnCompositionSaveAsPicture(); break;
    case kCmdCompositionProperties: DocPorts().showCompositionProperties(composition_.get()); break;
    case kCmdEditPaste: OnPaste(); break;
    case kCmdCopyAsSprite: OnCopyAsSprite(); break;
    // Reached only by an id that the enabling rule accepts but this switch lacks.
    default: return false;
  }
  return true;
}
