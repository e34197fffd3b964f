// The filters' own size changes: a nearest-neighbour scaler and a two-pass resizer (box average when
// shrinking, linear interpolation when enlarging), reporting through the request's progress every 5 lines.
#pragma once

class CPicture;

// 1 done (also when the size is already w x h); 0 when a picture could not be made or Step stopped it (the
// picture then keeps its new size, partly filled).
int ScalePictureNearest(CPicture* picture, int w, int h);
// Resizes in place, height first; when a pass fails the picture is put back as it was.
void ResizeToSize(CPicture* picture, int w, int h);
int ResizeWidth(CPicture* picture, int w);
int ResizeHeight(CPicture* picture, int h);
