// Windows metafiles for the WMF and EMF exports: the picture drawn as one bitmap stretched over the page.
#pragma once

class CPicture;

// WMF: a placeable header (96 units per inch, the box the picture's size at 96 pixels per inch), the
// anisotropic mapping with a window of the picture's size and one DIBStretchBlt record. EMF: a header
// whose bounds are the picture's size in pixels and whose frame is that size in hundredths of a millimetre
// at 96 pixels per inch, described "Created by Brelix Alembic", and one StretchDIBits record. Both copy
// the picture's pixels unchanged. The file replaces the target only once it is whole: 1 written, 0 when
// it cannot be written, the previous file then being kept.
int WriteMetafile(const char* path, const CPicture* picture, int wmf);
int WriteWmfFile(const char* path, const CPicture* picture);
int WriteEmfFile(const char* path, const CPicture* picture);
