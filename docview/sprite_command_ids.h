// Menu ids of the picture document's selection, sprite and composition commands.
#pragma once

// Names the numeric ids that menu commands arrive with, plus the key bits a click carries.
// IsSpriteCommandEnabled and RunSpriteCommand switch over these same constants, so a new id needs
// a case in both; without one either falls to its default and answers false. The values follow no
// order, so no code may rely on ranges.
inline constexpr int kCmdSelectionAll = 32794;
inline constexpr int kCmdSelectionNone = 32795;
inline constexpr int kCmdSelectionInverse = 32796;
inline constexpr int kCmdSelectionSimilar = 32854;
inline constexpr int kCmdSelectionLoad = 32797;
inline constexpr int kCmdSelectionSave = 32798;
inline constexpr int kCmdSpriteLoad = 32817;
inline constexpr int kCmdSpriteSave = 32816;
inline constexpr int kCmdSpriteSaveAsPicture = 32857;
inline constexpr int kCmdInsertSprite = 32853;
inline constexpr int kCmdInsert = 32851;
inline constexpr int kCmdSpriteMerge = 32820;
inline constexpr int kCmdSpriteDelete = 32818;
inline constexpr int kCmdSpriteEdit = 32819;
inline constexpr int kCmdSpriteProperties = 32821;
inline constexpr int kCmdSpriteCopy = 32841;
inline constexpr int kCmdSpriteCut = 32842;
inline constexpr int kCmdCompositionSave = 32850;
inline constexpr int kCmdCompositionSaveAsPicture = 32856;
inline constexpr int kCmdCompositionProperties = 32848;
inline constexpr int kCmdEditPaste = 57637;
inline constexpr int kCmdCopyAsSprite = 32843;

// Holds each id defined above exactly once, 22 in all; a command added above has to be entered
// here as well.
inline constexpr int kSpriteCommandIds[] = {
    kCmdSelectionAll,        kCmdSelectionNone,   kCmdSelectionInverse,        kCmdSelectionSimilar, kCmdSelectionLoad,
    kCmdSelectionSave,    kCmdSpriteLoad,   kCmdSpriteSave,           kCmdSpriteSaveAsPicture, kCmdInsertSprite,
    kCmdInsert,           kCmdSpriteMerge,  kCmdSpriteDelete,         kCmdSpriteEdit,    kCmdSpriteProperties,
    kCmdSpriteCopy,       kCmdSpriteCut,    kCmdCompositionSave,      kCmdCompositionSaveAsPicture,
    kCmdCompositionProperties, kCmdEditPaste, kCmdCopyAsSprite,
};

// The mouse keys a click on a sprite carries.
inline constexpr int kKeyShift = 0x4;
// A separate bit from Shift, so ClickSprite can test both with one mask, 0x4 | 0x8 = 0xC.
inline constexpr int kKeyControl = 0x8;
