// Sampling at fractional coordinates for the warps: bilinear with a background colour, bilinear with the
// picture repeated beyond its edges, and the plane, cylinder and sphere texture mapping.
#pragma once

#include <cstdint>

class CPicture;

// Bilinear colour at (x, y); neighbours outside the picture take the background, which may be the output.
void SampleBilinearOrColor(const CPicture* picture, float x, float y, const uint8_t* background, uint8_t* output);
// Bilinear colour at (x, y) with the neighbour coordinates wrapped into the picture.
void SampleBilinearWrapped(const CPicture* picture, float x, float y, uint8_t* output);

double CylinderAngle(float a, float c);
void SphereAngles(float x, float y, float z, double* longitude, double* latitude);
// Texture coordinates u, v in 0..1 of a point for mode 0 plane, 1 cylinder, 2 sphere about axis 0, 1 or 2.
void MapToTexture(float px, float py, float pz, double* u, double* v, int mode, int axis, int cx, int cy, int cz,
                  int sx, int sy, int sz, float repeatU, float repeatV);
