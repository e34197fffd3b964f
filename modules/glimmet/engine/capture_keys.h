// The keys the capture's hot key may use: the Windows virtual-key codes the settings store, their labels in
// the "Keys" combo, and the X key symbols grabbed for them.
#pragma once

#include <cstdint>
#include <span>

struct CaptureKey {
  int code;           // virtual-key code, as stored in the settings
  const char* label;  // the combo's text
};

// The 84 entries in the combo's order; the first, PRINT SCREEN, is the default.
std::span<const CaptureKey> CaptureKeys();
// Index of the entry with this code; 0 (the first entry) when none has it.
int FindCaptureKey(int code);
// The X key symbol of a code of the list; 0 for the mouse buttons and codes outside it, which no key
// grab can take.
uint32_t CaptureKeySym(int code);
