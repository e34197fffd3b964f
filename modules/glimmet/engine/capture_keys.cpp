/*
 * One fixed table of code and label pairs supplies both the choices shown to the user and the
 * lookup from a stored code back to a position in that table. A separate step turns the same codes
 * into X key symbols, by arithmetic for the runs of neighbouring keys and by a second small table
 * for the rest. All data is constant, so calls may come in any order.
 */
#include "modules/glimmet/engine/capture_keys.h"

#include <array>

namespace {

// Positions matter as much as codes: FindCaptureKey returns an index into this array, and its
// fallback is whatever entry stands first. The size must match the list, since a shorter list
// would leave entries with a null label at the end.
constexpr std::array<CaptureKey, 84> kKeys = {{
    {44, "PRINT SCREEN key"}, {1, "Left mouse button"}, {2, "Right mouse button"},
    {112, "F1 key"}, {113, "F2 key"}, {114, "F3 key"}, {115, "F4 key"}, {116, "F5 key"}, {117, "F6 key"},
    {118, "F7 key"}, {119, "F8 key"}, {120, "F9 key"}, {121, "F10 key"}, {122, "F11 key"}, {123, "F12 key"},
    {3, "Control-break processing"}, {4, "Middle mouse button (three-button mouse)"}, {8, "BACKSPACE key"},
    {9, "TAB key"}, {12, "CLEAR key"}, {13, "ENTER key"}, {19, "PAUSE key"}, {27, "ESC key"}, {32, "SPACEBAR"},
    {33, "PAGE UP key"}, {34, "PAGE DOWN key"}, {35, "END key"}, {36, "HOME key"}, {37, "LEFT ARROW key"},
    {38, "UP ARROW key"}, {39, "RIGHT ARROW key"}, {40, "DOWN ARROW key"}, {45, "INS key"}, {46, "DEL key"},
    {48, "0 key"}, {49, "1 key"}, {50, "2 key"}, {51, "3 key"}, {52, "4 key"}, {53, "5 key"}, {54, "6 key"},
    {55, "7 key"}, {56, "8 key"}, {57, "9 key"},
    {65, "A key"}, {66, "B key"}, {67, "C key"}, {68, "D key"}, {69, "E key"}, {70, "F key"}, {71, "G key"},
    {72, "H key"}, {73, "I key"}, {74, "J key"}, {75, "K key"}, {76, "L key"}, {77, "M key"}, {78, "N key"},
    {79, "O key"}, {80, "P key"}, {81, "Q key"}, {82, "R key"}, {83, "S key"}, {84, "T key"}, {85, "U key"},
    {86, "V key"}, {87, "W key"}, {88, "X key"}, {89, "Y key"}, {90, "Z key"},
    {96, "Numeric keypad 0 key"}, {97, "Numeric keypad 1 key"}, {98, "Numeric keypad 2 key"},
    {99, "Numeric keypad 3 key"}, {100, "Numeric keypad 4 key"}, {101, "Numeric keypad 5 key"},
    {102, "Numeric keypad 6 key"}, {103, "Numeric keypad 7 key"}, {104, "Numeric keypad 8 key"},
    {105, "Numeric keypad 9 key"}, {106, "Multiply key (*)"}, {107, "Add key (+)"}, {109, "Subtract key (-)"},
    {111, "Divide key (/)"},
}};

// X key symbols of the named keys (X11/keysymdef.h values).
struct NamedSym {
  int code;
  uint32_t sym;
};
constexpr NamedSym kNamedSyms[] = {
    {44, 0xff61},  {3, 0xff69},   {8, 0xff08},   {9, 0xff09},   {12, 0xff0b},  {13, 0xff0d},  {19, 0xff13},
    {27, 0xff1b},  {32, 0x0020},  {33, 0xff55},  {34, 0xff56},  {35, 0xff57},  {36, 0xff50},  {37, 0xff51},
    {38, 0xff52},  {39, 0xff53},  {40, 0xff54},  {45, 0xff63},  {46, 0xffff},  {106, 0xffaa}, {107, 0xffab},
    {109, 0xffad}, {111, 0xffaf},
};

}  // namespace

std::span<const CaptureKey> CaptureKeys() { return kKeys; }

int FindCaptureKey(int code) {
  for (size_t i = 0; i < kKeys.size(); ++i)
    if (kKeys[i].code == code) return static_cast<int>(i);
  // This answer is also that of a real match on code 44, so a caller cannot tell the two apart.
  return 0;
}

// The tests work on virtual-key codes, not on characters: 97 is keypad 1 and gives 0xffb1,
// although it is also the ASCII code of 'a'. Code 116 (F5) gives 0xffbe + 4 = 0xffc2.
uint32_t CaptureKeySym(int code) {
  if (code >= 112 && code <= 123) return 0xffbe + static_cast<uint32_t>(code - 112);  // F1..F12
  if (code >= '0' && code <= '9') return static_cast<uint32_t>(code);
  if (code >= 'A' && code <= 'Z') return static_cast<uint32_t>(code - 'A' + 'a');  // grabbed unshifted
  if (code >= 96 && code <= 105) return 0xffb0 + static_cast<uint32_t>(code - 96);   // KP_0..KP_9
  for (const NamedSym& named : kNamedSyms)
    if (named.code == code) return named.sym;
  return 0;
}
