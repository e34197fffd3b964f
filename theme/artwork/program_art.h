// The main program's own artwork: the splash picture, the caption icon frames and the status
// animations.
#pragma once

#include <QImage>

// The splash: a rounded emblem with the product name on a transparent ground, with a soft shadow.
QImage DrawSplashPicture();
// Frame `index` (0..30) of the caption icon: a brush mark turning once around the frames; drawn for 32 x 32
// and scaled to the size asked. Frame 0 is also the program's icon on the desktop.
QImage DrawCaptionIconFrame(int index, int size = 32);
// The catalog window's caption icon: four thumbnails in a grid.
QImage DrawCatalogIcon();
// The Cornucopia brush's 16 x 16 thumbnail: a horn spilling coloured dots.
QImage DrawCornucopiaThumbnail();
// A brush library in the Brush Options tree, 16 x 16 on a clear ground: a folder holding a paint brush,
// closed or open.
QImage DrawBrushLibraryPicture(bool open);
// The status animations as strips of 28 x 28 frames side by side: idle (a slow glow) or busy (a turning
// ring of dots).
QImage DrawStatusAnimation(bool busy);
