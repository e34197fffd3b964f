// Photoshop files: the merged image of grey, indexed, RGB and duotone files with 8 bits a channel.
#pragma once

#include <cstdint>
#include <vector>

#include "include/progress_ops.h"

class CByteReader;
class CPicture;

// Reads one section made of a 32-bit length and that many bytes; false when the file ends first. The block
// is empty for a length of 0.
bool ReadPsdBlock(CByteReader& in, std::vector<uint8_t>* block);

// Loads the file into the picture, or with a null picture only reports size, depth and description. A file
// cut short of its samples opens with the rows it holds (samples it lacks are 0) while its picture fits the
// bytes of its image data (PictureFitsFile).
int ReadPsdFile(const char* path, CPicture* picture, ProgressOps* progress, int* width, int* height, int* bits,
                char* name);

int LoadPsdFile(const char* path, CPicture* picture, ProgressOps* progress);
int GetPsdInfo(const char* path, int* width, int* height, int* bits, char* name);
