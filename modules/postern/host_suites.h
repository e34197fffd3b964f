// The routines and suites the host hands a plug-in in its filter record: memory buffers and handles,
// resources (none kept), properties, colour services, interpolation, pixel display and channel ports.
#pragma once

#include <cstdint>

#include "include/ps_filter.h"

// Points the record's suites and routines at the host's.
void FillHostSuites(PsFilterRecord& record);
// Frees a handle the handle suite made and has not freed yet (the plug-in's parameters handle once its
// run has ended); any other pointer is left alone.
void ReleaseHostHandle(PsHandle handle);

// The colour services routine, the property routine and the interpolation routines, for the tests.
int16_t ColorServices(PsColorServicesInfo* info);
int16_t GetProperty(uint32_t signature, uint32_t key, int32_t index, intptr_t* simple, PsHandle* complex);
int16_t Interpolate1D(PsImagePlane* source, PsImagePlane* destination, PsRect* area, PsFixed* coordinates, int16_t method);
int16_t Interpolate2D(PsImagePlane* source, PsImagePlane* destination, PsRect* area, PsFixed* coordinates, int16_t method);
// Draws the pixel map's area at (column, row) with the QPainter* the context is; nothing without one.
int16_t DisplayPixels(const PsPixelMap* source, const PsLongRect* area, int32_t row, int32_t column, void* context);

// The colour tables: CMYK cells (c, m, y, k steps 0..9, 0 = full ink) to RGB, and RGB (26 steps of 10 a
// channel) to CMYK in the same ink sense.
void CmykToRgb(const uint16_t* cmyk, uint8_t* rgb);
void RgbToCmyk(const uint8_t* rgb, uint16_t* cmyk);
