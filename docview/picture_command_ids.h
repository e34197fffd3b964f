// Menu ids of the picture document's commands: the Colors, Image and Edit menus and the full-screen view.
#pragma once

// Numbers the picture document's menu commands and gathers them in one array. RunPictureCommand
// picks a handler by these values, and IsPictureCommandEnabled searches the array for ids it has
// no case for.
inline constexpr int kCmdGrayScale = 32783;
inline constexpr int kCmdNegative = 32785;
inline constexpr int kCmdColorsAdjust = 32815;
inline constexpr int kCmdCountColors = 32786;
inline constexpr int kCmdChangeColorDepth = 32787;
inline constexpr int kCmdFlipVertical = 32788;
inline constexpr int kCmdFlipHorizontal = 32789;
inline constexpr int kCmdRotateDialog = 32790;
inline constexpr int kCmdRotate90 = 32861;
inline constexpr int kCmdRotateMinus90 = 32862;
inline constexpr int kCmdRotate180 = 32863;
inline constexpr int kCmdResize = 32791;
inline constexpr int kCmdCanvas = 32799;
inline constexpr int kCmdEditUndo = 57643;
inline constexpr int kCmdEditRedo = 57644;
inline constexpr int kCmdEditCut = 57635;
inline constexpr int kCmdEditCopy = 57634;
inline constexpr int kCmdEditCopyAsSprite = 32843;
inline constexpr int kCmdEditDelete = 32781;
inline constexpr int kCmdImageInformation = 32800;
inline constexpr int kCmdEditHistogram = 32809;
inline constexpr int kCmdFullScreenView = 32812;

// Ids with their own case in IsPictureCommandEnabled are answered before this array is searched.
// Another id left out of it counts as disabled, and RunPictureCommand then returns false even if
// its switch has a case for that id.
inline constexpr int kPictureCommandIds[] = {
    kCmdGrayScale,      kCmdNegative,    kCmdColorsAdjust,  kCmdCountColors,      kCmdChangeColorDepth,
    kCmdFlipVertical,   kCmdFlipHorizontal, kCmdRotateDialog, kCmdRotate90,        kCmdRotateMinus90,
    kCmdRotate180,      kCmdResize,      kCmdCanvas,        kCmdEditUndo,         kCmdEditRedo,
    kCmdEditCut,        kCmdEditCopy,    kCmdEditCopyAsSprite, kCmdEditDelete,    kCmdImageInformation,
    kCmdEditHistogram,  kCmdFullScreenView};
