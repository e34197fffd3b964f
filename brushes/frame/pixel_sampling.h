// Reading a picture at fractional coordinates where the picture tiles the plane, and turning a point of a
// brush or filter area into texture coordinates on a plane, a cylinder or a sphere.
#pragma once

#include <cstdint>

class CPicture;

// Bilinear colour (blue, green, red) at (x, y), the neighbours' coordinates wrapped into the picture. A
// coordinate that is not a finite number reads as 0.
void SampleBilinearWrapped(const CPicture* picture, float x, float y, uint8_t* out);

// The angle of the vector (a, c) in -pi/2 .. 3 pi/2; b is not used.
void CylinderAngle(float a, float b, float c, double* angle);
// Longitude and latitude of the point (x, y, z).
void SphereAngles(float x, float y, float z, double* longitude, double* latitude);

enum TextureMapping { kMapPlane = 0, kMapCylinder = 1, kMapSphere = 2 };

// Texture coordinates u, v in 0..1 of the point (px, py, pz) for a mapping of the given mode and axis (0, 1,
// 2: x, y, z) around centre (cx, cy, cz) with sizes (sx, sy, sz); the repeat factors tile the cylinder and
// the sphere. Another mode leaves u and v as they are. A coordinate that comes out as no finite number
// (a size of 0 on the mapped axis) becomes 0.
void MapToTexture(float px, float py, float pz, double* u, double* v, int mode, int axis, int cx, int cy, int cz,
                  int sx, int sy, int sz, float repeatU, float repeatV);
