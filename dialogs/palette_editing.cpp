/*
 * Does the palette editor's arithmetic on plain values and on a caller's colour table, and keeps
 * no state between calls. The two conversions go between channels and hue, saturation and
 * luminosity. The range operations check both ends before touching an entry, and the presets set
 * key colours at even steps and then fill the gaps with gradients.
 */
#include "dialogs/palette_editing.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/color_enhancement.h"

// A code is not a position in this list: the first row has kPresetNone and the others run from 0.
// Rows with a key count of 0 only give a name and a code.
const std::array<PalettePreset, 8> kPalettePresets = {{
    {"Custom Palette", kPresetNone, 0, {}},
    {"Fire Palette", 0, 4, {{{255, 255, 255}, {255, 255, 0}, {255, 0, 0}, {0, 0, 0}}}},
    {"Spectrum Palette", 1, 6, {{{255, 0, 255}, {0, 0, 255}, {0, 255, 255}, {0, 255, 0}, {255, 255, 0}, {255, 0, 0}}}},
    {"System Palette", 2, 0, {}},
    {"Gold Palette", 3, 2, {{{249, 224, 140}, {153, 140, 84}}}},
    {"Night Sky Palette", 4, 2, {{{0, 0, 70}, {169, 153, 255}}}},
    {"Sunrise Palette", 5, 2, {{{255, 255, 0}, {255, 0, 255}}}},
    {"Blue Sky Palette", 6, 3, {{{255, 255, 255}, {0, 255, 255}, {0, 0, 255}}}},
}};

namespace {

bool InTable(const CColorTable& table, int index) { return index >= 0 && index < table.GetCount(); }
bool RangeSet(const CColorTable& table, int first, int last) { return InTable(table, first) && InTable(table, last); }

void SetKey(CColorTable& table, int index, const std::array<int, 3>& key) {
  table.SetColor(index, static_cast<uint8_t>(key[0]), static_cast<uint8_t>(key[1]), static_cast<uint8_t>(key[2]));
}

}  // namespace

PaletteHsl HslFromRgb(int red, int green, int blue) {
  const float r = static_cast<float>(red), g = static_cast<float>(green), b = static_cast<float>(blue);
  const float max = std::max({r, g, b}), min = std::min({r, g, b});
  // Saturation is the spread over the largest channel, and luminosity is that largest channel
  // itself. The test for 0 keeps black from dividing by zero.
  const float saturation = max == 0 ? 0.0f : (max - min) / max;
  float hue = -1.0f;
  if (saturation != 0) {
    const float d = max - min;
    // Ties go to red first. Magenta, 255, 0, 255, gives (0 - 255) / 255 = -1, so -60 degrees,
    // which the wrap below turns into 300.
    if (max == r) hue = (g - b) / d;
    else if (max == g) hue = (b - r) / d + 2.0f;
    else hue = (r - g) / d + 4.0f;
    hue *= 60.0f;
    if (hue < 0) hue += 360.0f;
  }
  return {static_cast<int>(hue), static_cast<int>(static_cast<float>(saturation * 100.0f)),
          static_cast<int>(static_cast<float>(max * 0.003921569f * 100.0f))};
}

std::array<int, 3> RgbFromHsl(int hueEdit, int saturationEdit, int luminosityEdit) {
  // A grey's hue of -1 becomes 65535 and is then held to 360.
  const int h = std::min(hueEdit & 0xFFFF, 360);
  const int s = std::min(saturationEdit & 0xFF, 100);
  const int l = std::min(luminosityEdit & 0xFF, 100);
  if (l == 0) return {0, 0, 0};
  static constexpr std::array<std::array<int, 3>, 7> kKeys = {
      {{255, 0, 0}, {255, 255, 0}, {0, 255, 0}, {0, 255, 255}, {0, 0, 255}, {255, 0, 255}, {255, 0, 0}}};
  std::array<int, 3> colour{255, 255, 255};
  if (s != 0) {
    // Hue 360 would give sector 6 and read past the last key; held to 5, it has d = 60 and ends on
    // red. Hue 90 gives k = 1 and d = 30, halfway from yellow to green: 127, 255, 0.
    const int k = std::min(h / 60, 5);
    const int d = h - 60 * k;
    for (int c = 0; c < 3; ++c)
      colour[c] = static_cast<int>(static_cast<float>(kKeys[k][c]) +
                                   static_cast<float>(d * (kKeys[k + 1][c] - kKeys[k][c])) * 0.016666668f);
  }
  // White is mixed in before black. The other way round, the white would lift the colour above the
  // luminosity asked for.
  if (s != 100)
    for (int& c : colour) c = Interpolate(255, c, s, 100);
  if (l != 100)
    for (int& c : colour) c = Interpolate(0, c, l, 100);
  return colour;
}

void CopyFirstEntry(CColorTable& table, int first, int last) {
  if (!RangeSet(table, first, last)) return;
  auto entries = table.GetEntries();
  for (int i = first + 1; i <= last; ++i) entries[i] = entries[first];
}

void NegateEntries(CColorTable& table, int first, int last) {
  if (!RangeSet(table, first, last)) return;
  // With last before first the count would be negative and turn into a huge unsigned size; held to
  // 0, the range is empty.
  for (PaletteEntry& entry : table.GetEntries().subspan(first, std::max(last - first + 1, 0)))
    for (uint8_t& c : entry) c = static_cast<uint8_t>(255 - c);
}

// The new brightness is 255 less the mean of the channels: 200, 100, 0 has mean 100 and is set to
// 155.
void NegateLightness(CColorTable& table, int first, int last) {
  if (!RangeSet(table, first, last)) return;
  for (PaletteEntry& entry : table.GetEntries().subspan(first, std::max(last - first + 1, 0)))
    SetPixelBrightness(entry.data(), 255 + (entry[0] + entry[1] + entry[2]) / -3);
}

void SwapEntries(CColorTable& table, int first, int last) {
  if (!RangeSet(table, first, last)) return;
  std::swap(table.GetEntries()[first], table.GetEntries()[last]);
}

void ReverseEntries(CColorTable& table, int first, int last) {
  if (!RangeSet(table, first, last)) return;
  // The ends move inward until they meet, so a middle entry stays: 2 to 6 swaps 2 with 6 and 3
  // with 5.
  for (int i = 0; first + i < last - i; ++i) std::swap(table.GetEntries()[first + i], table.GetEntries()[last - i]);
}

bool ApplyPalettePreset(CColorTable& table, int code) {
  const auto preset = std::find_if(kPalettePresets.begin(), kPalettePresets.end(),
                                   [code](const PalettePreset& p) { return p.code == code; });
  // At least two keys are needed, which also keeps k - 1 below from being 0.
  if (preset == kPalettePresets.end() || preset->keyCount < 2) return false;
  const int n = table.GetCount(), k = preset->keyCount;
  if (n == 0) return false;
  // For 256 entries and 3 keys the step is 128, putting keys at 0 and 128. The last would fall on
  // 256, past the end, so it is set at n - 1 instead.
  const int step = n / (k - 1);
  SetKey(table, 0, preset->keys[0]);
  int previous = 0;
  for (int j = 2; j <= k - 1; ++j) {
    const int at = (j - 1) * step;
    // Both ends of a stretch must hold their key colours before MakeGradient fills between them.
    SetKey(table, at, preset->keys[j - 1]);
    table.MakeGradient(previous, at);
    previous = at;
  }
  SetKey(table, n - 1, preset->keys[k - 1]);
  table.MakeGradient(previous, n - 1);
  return true;
}
