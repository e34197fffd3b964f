// How a filter module reaches its target and hands its result back: the current sprite or the active
// picture is filtered as a copy, and the copy is written back through the host's resize services, so
// the host keeps owning every picture it shows.
#pragma once

#include "include/host_call.h"

class CPicture;
class CSelection;
class CSprite;
class CVyxColor;

// The current sprite (a leaf, or any sprite with `force`) or else the active picture; null without a
// document. `isSprite` tells which.
CPicture* GetFilterTarget(HostCall* call, int* isSprite, int force);
// The host's current sprite, or null.
CSprite* CurrentSprite(HostCall* call);

// Re-creates the target at the result's size and copies the result's rows and alpha into it. 0 when the
// host has no resize service or could not size the target (then the target keeps what it had).
int WriteResultToPicture(CPicture* target, const CPicture* result, HostCall* call);
// The same into a sprite, after recording the sprite in the composition history when the host can; 0, the
// sprite untouched, when the host's memory refused the record.
int WriteResultToSprite(CSprite* sprite, const CPicture* result, HostCall* call);
// Records the sprite in the composition history when the host offers the service; false when the host's
// memory refused the record (the host has said so): the sprite must not change.
bool PushSpriteUndo(CSprite* sprite, HostCall* call);

// Fills the picture with the module's transparency checker; given wells set the module's pattern colours
// first, so later fills use them too.
void FillPreviewChecker(CPicture* picture, const CVyxColor* first, const CVyxColor* second);
// The wells show the module's two pattern colours, as a window that offers them starts.
void ShowPatternColors(CVyxColor* first, CVyxColor* second);

// The selection becomes a mask of the picture's size selecting every pixel whose alpha is above the
// threshold. 0 when the picture has no alpha plane or the mask cannot be made.
int SelectionFromAlpha(CSelection* selection, const CPicture* picture, int threshold);
