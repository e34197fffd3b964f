/*
 * Holds one flat table that describes three menu popups and hands it out as a span over static
 * storage, so callers may keep the span without owning anything.
 */
#include "app/shell/sprite_menus.h"

#include "docview/sprite_command_ids.h"

namespace {

// Nesting is given by row order alone: a popup row opens a list and the next end row closes it, so
// rows must be moved in whole groups. Separators and end rows carry id 0 and no text. The insert
// command stands in two popups, so both entries send the same id.
const MenuTemplateItem kMenus[] = {
    {0, "&Select", kMenuPopup},
    {kCmdSelectionAll, "&All\tCtrl A", 0},
    {kCmdSelectionNone, "&None\tCtrl+D", 0},
    {kCmdSelectionInverse, "&Inverse", 0},
    {kCmdSelectionSimilar, "&Similar", 0},
    {0, nullptr, kMenuSeparator},
    {kCmdSelectionLoad, "&Load...", 0},
    {kCmdSelectionSave, "&Save...", 0},
    {0, nullptr, kMenuEnd},
    {0, "S&prite", kMenuPopup},
    {kCmdSpriteLoad, "&Load...", 0},
    {kCmdSpriteSave, "&Save...", 0},
    {kCmdSpriteSaveAsPicture, "Save as picture...", 0},
    {0, nullptr, kMenuSeparator},
    {kCmdInsertSprite, "&Insert sprite...", 0},
    {kCmdInsert, "&Insert picture...", 0},
    {0, nullptr, kMenuSeparator},
    {kCmdSpriteCut, "C&ut", 0},
    {kCmdSpriteCopy, "&Copy", 0},
    {kCmdSpriteMerge, "&Merge", 0},
    {kCmdSpriteDelete, "&Delete", 0},
    {kCmdSpriteEdit, "&Edit", 0},
    {0, nullptr, kMenuSeparator},
    {kCmdSpriteProperties, "&Properties...", 0},
    {0, nullptr, kMenuEnd},
    {0, "Compositio&n", kMenuPopup},
    {kCmdCompositionSave, "Save...", 0},
    {kCmdCompositionSaveAsPicture, "Save as picture...", 0},
    {0, nullptr, kMenuSeparator},
    {kCmdInsert, "&Insert", 0},
    {0, nullptr, kMenuSeparator},
    {kCmdCompositionProperties, "&Properties...", 0},
    {0, nullptr, kMenuEnd},
};

}  // namespace

std::span<const MenuTemplateItem> SelectionSpriteMenus() { return kMenus; }
