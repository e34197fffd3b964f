// Windows clipboard files holding the picture as one device-independent bitmap (CF_DIB), for the CLP export.
#pragma once

class CPicture;

// A 14-byte header (identifier 0xC350, one format, CF_DIB, the bitmap's length and offset 14) and the
// picture's packed 24-bit bitmap. The file replaces the target only once it is whole: 1 written, 0 when it
// cannot be written, the previous file then being kept.
int WriteClpFile(const char* path, const CPicture* picture);
