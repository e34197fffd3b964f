/*
 * Defines the painting engine's shared state with its start values, and forwards Cornucopia
 * requests to the installed handler, dropping them while there is none.
 */
#include "engine/paint_host.h"

DisplayedColorPair DisplayedColors;
uint8_t Tolerance = 0;
uint8_t PaintingColor[3] = {0, 0, 0};
int LightenFlag = 1;
CPaintDocument* ActivePictureDocument = nullptr;
StampRule CurrentStampRule = nullptr;

namespace {
void (*showCornucopiaHandler)(int) = nullptr;
}  // namespace

void ShowCornucopia(int show) {
  if (showCornucopiaHandler != nullptr) showCornucopiaHandler(show);
}

void SetShowCornucopiaHandler(void (*handler)(int show)) { showCornucopiaHandler = handler; }
