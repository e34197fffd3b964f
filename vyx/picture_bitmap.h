// Moving pixels between Qt images (the stand-in for device-dependent bitmaps) and pictures, drawing
// pictures onto widgets, screen capture, BMP saving and window regions from alpha.
#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>

#include <memory>
#include <string>

class CPicture;
class QPainter;

// Converts the image into the picture at the image's size: 16-bit images by their 5-6-5 or 5-5-5 layout,
// 24-bit rows copied, 32-bit pixels by their first three bytes, other depths pixel by pixel. The alpha
// plane is not touched. False for a null image or when the picture cannot be made.
bool BitmapToPicture(CPicture* picture, const QImage* bitmap);
// Loads the program's bitmap resource of that id (":/bitmaps/<id>.bmp") into the picture; 0 when missing.
int LoadBitmapPicture(CPicture* picture, int id);
// Makes `bitmap` an opaque 32-bit copy of the picture; 0, the bitmap as it was, for a picture without
// pixels or when there is no memory for the copy.
int PictureToBitmap(const CPicture* picture, QImage* bitmap);
// The picture with its alpha plane as a non-premultiplied ARGB image (opaque without a plane); null
// image for a picture without pixels or when there is no memory for it.
QImage PictureToAlphaImage(const CPicture* picture);
// Draws the picture stretched into the target rectangle with nearest-pixel sampling; a null or empty
// picture draws nothing. The picture's rows are drawn where they lie: no copy of them is made.
void DrawPicture(QPainter& painter, const QRect& target, const CPicture* picture);
// The same for the part of the picture (clipped to it) stretched into the target rectangle.
void DrawPicturePart(QPainter& painter, const QRect& target, const CPicture* picture, const QRect& part);
// Copies the primary screen into the picture; 0 when there is no screen to read.
int CaptureScreen(CPicture* picture);
// Writes the picture as a 24-bit BMP file without showing progress; the writer's result.
int SavePictureBmp(const CPicture* picture, const std::string& path);

inline constexpr const char* kSaveFileDirValue = "SaveFileDir";
// The Save button of a preview pane: asks for a file in the folder last used (setting SaveFileDir) and
// writes the picture there as a 24-bit BMP; the chosen folder is remembered. 1 when written.
int SavePictureAsBmp(const CPicture* picture);
// The region of every pixel whose alpha is not 0, in picture coordinates; null without an alpha plane
// or without such a pixel.
std::unique_ptr<QRegion> CreateRegionFromAlpha(const CPicture* picture);
