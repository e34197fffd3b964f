// The message record through which the host calls every brush procedure, built-in or from a brush library,
// and the brush rows of a library's table. Both cross into the brush libraries: field order and widths are
// fixed, pointers are native.
#ifndef ORVEX_INCLUDE_BRUSH_MESSAGE_H
#define ORVEX_INCLUDE_BRUSH_MESSAGE_H

#include <stddef.h>
#include <stdint.h>

#include "include/host_service.h"

#ifdef __cplusplus
class CPicture;
class CSelection;
extern "C" {
#else
typedef struct CPicture CPicture;
typedef struct CSelection CSelection;
#endif

// Message codes (`code`).
enum {
  kBrushSettingsChanged = 50,
  kBrushAdvanced = 52,
  kBrushAnnounced = 53,
  kBrushSelected = 54,
  kBrushPoint = 55,
  kBrushSegment = 56,
  kBrushBeginStroke = 57,
  kBrushEndStroke = 58,
  kBrushPreview = 59
};

typedef struct BrushMessage {
  uint32_t versionMajor;  // 1
  uint32_t versionMinor;  // 2
  const char* releaseText;
  int32_t code;
  uint32_t brushId;  // id of the current brush
  HostServiceProc services;
  CPicture* target;                  // picture painted on (the document's display copy; the preview picture for 59)
  int32_t x, y;                      // the point (55, 59)
  int32_t x0, y0, x1, y1;            // the segment (56); for 55 the point as well
  int32_t left, top, right, bottom;  // rectangle the stroke touches, right and bottom exclusive
  int32_t width, height, fuzziness, transparency;
  int32_t widthEnabled, heightEnabled, fuzzinessEnabled, transparencyEnabled, advancedEnabled;
  uint8_t foreColor[3];  // blue, green, red
  uint8_t backColor[3];
  uint8_t displayForeColor[3];  // after the channel switches
  uint8_t displayBackColor[3];
  uint8_t paintColor[3];
  uint8_t reserved;
  int32_t channelRed, channelGreen, channelBlue, channelAlpha;
  CSelection* selection;  // the document's selection, or null
  int32_t painting;       // set by the stroke routines
  CPicture* documentPicture;
} BrushMessage;

// One brush of a library: its procedure answers 1 when it handled the message.
typedef struct BrushEntry {
  const char* name;
  uint32_t thumbnailId;
  int (*procedure)(BrushMessage* message);
  uint32_t brushId;
} BrushEntry;

#ifdef __cplusplus
}

static_assert(offsetof(BrushMessage, code) == 16, "BrushMessage layout");
static_assert(offsetof(BrushMessage, services) == 24, "BrushMessage layout");
static_assert(offsetof(BrushMessage, target) == 32, "BrushMessage layout");
static_assert(offsetof(BrushMessage, x) == 40, "BrushMessage layout");
static_assert(offsetof(BrushMessage, x0) == 48, "BrushMessage layout");
static_assert(offsetof(BrushMessage, left) == 64, "BrushMessage layout");
static_assert(offsetof(BrushMessage, width) == 80, "BrushMessage layout");
static_assert(offsetof(BrushMessage, widthEnabled) == 96, "BrushMessage layout");
static_assert(offsetof(BrushMessage, foreColor) == 116, "BrushMessage layout");
static_assert(offsetof(BrushMessage, paintColor) == 128, "BrushMessage layout");
static_assert(offsetof(BrushMessage, channelRed) == 132, "BrushMessage layout");
static_assert(offsetof(BrushMessage, selection) == 152, "BrushMessage layout");
static_assert(offsetof(BrushMessage, painting) == 160, "BrushMessage layout");
static_assert(offsetof(BrushMessage, documentPicture) == 168, "BrushMessage layout");
static_assert(sizeof(BrushMessage) == 176, "BrushMessage layout");
static_assert(offsetof(BrushEntry, procedure) == 16 && sizeof(BrushEntry) == 32, "BrushEntry layout");
#endif

#endif
