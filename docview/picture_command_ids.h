// Menu ids of the picture document's pixel commands.
#pragma once

inline constexpr int kCmdGrayScale = 32783;
inline constexpr int kCmdNegative = 32785;
inline constexpr int kCmdFlipVertical = 32788;
inline constexpr int kCmdFlipHorizontal = 32789;
inline constexpr int kCmdRotate90 = 32861;
inline constexpr int kCmdRotateMinus90 = 32862;
inline constexpr int kCmdRotate180 = 32863;
inline constexpr int kCmdEditUndo = 57643;
inline constexpr int kCmdEditRedo = 57644;

inline constexpr int kPictureCommandIds[] = {kCmdGrayScale,  kCmdNegative,      kCmdFlipVertical,
                                             kCmdFlipHorizontal, kCmdRotate90, kCmdRotateMinus90,
                                             kCmdRotate180,  kCmdEditUndo,      kCmdEditRedo};
