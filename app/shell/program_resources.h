// The main program's embedded artwork, drawn by the artwork generator at build time: splash picture
// 237, the Cornucopia brush's thumbnail 352, the Brush Options tree's library pictures 349 and 350 and status
// animations 307 (busy) and 308 (idle). The caption icon frames 246..276 are bitmap
// resources (":/bitmaps/<id>.bmp").
#pragma once

#include <QImage>

#include <memory>
#include <span>

#include "theme/embedded_resource.h"

class CPicture;

inline constexpr int kSplashResource = 237;
inline constexpr int kFirstCaptionIconResource = 276;  // icon 0; icon i is resource 276 - i
inline constexpr int kCaptionIconCount = 31;
inline constexpr int kBusyAnimationResource = 307;
inline constexpr int kIdleAnimationResource = 308;

std::span<const EmbeddedResource> ProgramResources();

// A Targa resource decoded into a picture with alpha; null when missing or damaged.
std::unique_ptr<CPicture> LoadProgramTga(int id);
// A resource as an image; a null image when missing.
QImage LoadProgramImage(int id);
