/*
 * Computes, for each pixel of a dab, the point of the picture it should show instead of itself,
 * and blends that point's colour in through the brush mask. StampDistortion clips the dab, copies
 * the area beneath it and reads only from that copy while it writes to the target. Twirl and
 * Ripple work out their source point in the loop, whereas Bulge and Pinch share SphereDab and
 * differ only in the round factor. The parameters live in one shared object, which Read and Write
 * exchange with the stored settings.
 */
#include "brushes/sablet/distortion_brushes.h"

#include <cmath>
#include <memory>

#include "brushes/frame/brush_dab.h"
#include "brushes/frame/brush_engine.h"
#include "brushes/frame/brush_settings.h"
#include "brushes/frame/pixel_sampling.h"
#include "brushes/sablet/tonal_brushes.h"
#include "picture/picture.h"
#include "picture/picture_sampling.h"

namespace {

// The ranges of the options dialog's spins; the round factors are typed in tenths for Pinch.
constexpr int kSpinLimit = 32000;

// Bilinear colour of the source at (x, y), neighbours outside taking `own`; a point that is not finite
// shows `own`.
void SampleOrOwn(const CPicture* source, double x, double y, const uint8_t* own, uint8_t* out) {
  // A source point that is not finite has no pixel to read, so the pixel keeps its own colour.
  if (!std::isfinite(x) || !std::isfinite(y)) {
    out[0] = own[0], out[1] = own[1], out[2] = own[2];
    return;
  }
  sampling::SampleRows(source->GetRows(), source->GetWidth(), source->GetHeight(), static_cast<float>(x),
                       static_cast<float>(y), own, out);
}

}  // namespace

// The object is created at the first call and then shared by painting and the options window, so a
// change made through the returned reference takes effect at the next dab.
DistortionParameters& Distortion() {
  static DistortionParameters parameters;
  return parameters;
}

// Only the values of the given brush change, so resetting Twirl leaves the Ripple settings alone.
// An id that is not one of the four changes nothing.
void DistortionParameters::ResetBrush(uint32_t brushId) {
  const DistortionParameters defaults;
  switch (brushId) {
    case kTwirl:
      twirlAngle = defaults.twirlAngle;
      break;
    case kBulge:
      bulgeRoundFactor = defaults.bulgeRoundFactor;
      break;
    case kPinch:
      pinchRoundFactor = defaults.pinchRoundFactor;
      break;
    case kRipple:
      rippleAmplitude = defaults.rippleAmplitude;
      rippleFrequency = defaults.rippleFrequency;
      rippleOffset = defaults.rippleOffset;
      break;
    default:
      break;
  }
}

void DistortionParameters::Read() {
  const DistortionParameters defaults;
  twirlAngle = ReadBrushSettingIntInRange("Twirl", "Angle", defaults.twirlAngle, -kSpinLimit, kSpinLimit);
  rippleAmplitude =
      ReadBrushSettingIntInRange("Ripple", "Amplitude", defaults.rippleAmplitude, -kSpinLimit, kSpinLimit);
  rippleFrequency =
      ReadBrushSettingIntInRange("Ripple", "Frequency", defaults.rippleFrequency, -kSpinLimit, kSpinLimit);
  rippleOffset = ReadBrushSettingIntInRange("Ripple", "Offset", defaults.rippleOffset, -kSpinLimit, kSpinLimit);
  bulgeRoundFactor = static_cast<float>(
      ReadBrushSettingFloatInRange("Bulge", "RoundFactor", defaults.bulgeRoundFactor, -kSpinLimit, kSpinLimit));
  // The options window shows this factor times ten, so the stored range is a tenth of the spin's:
  // -3200 to 3200.
  pinchRoundFactor = static_cast<float>(ReadBrushSettingFloatInRange("Pinch", "RoundFactor", defaults.pinchRoundFactor,
                                                                     -kSpinLimit * 0.1, kSpinLimit * 0.1));
}

void DistortionParameters::Write() const {
  WriteBrushSettingInt("Twirl", "Angle", twirlAngle);
  WriteBrushSettingInt("Ripple", "Amplitude", rippleAmplitude);
  WriteBrushSettingInt("Ripple", "Frequency", rippleFrequency);
  WriteBrushSettingInt("Ripple", "Offset", rippleOffset);
  WriteBrushSettingFloat("Bulge", "RoundFactor", bulgeRoundFactor);
  WriteBrushSettingFloat("Pinch", "RoundFactor", pinchRoundFactor);
}

bool IsDistortionBrush(uint32_t brushId) {
  return brushId == kTwirl || brushId == kBulge || brushId == kPinch || brushId == kRipple;
}

// Treats the dab as a dome seen from above: the pixel is lifted onto it, its longitude and
// latitude become u and v, and these are spread over the dab rectangle as the source point. With a
// 40 x 40 dab and factor 1, a pixel 10 right of the centre has a height of 17.3 and an angle of 30
// degrees, and reads about 6.7 pixels from the centre, which magnifies. Factor 0.5 makes the angle
// about 49 degrees and reads about 10.9 pixels out.
void SphereDab(const CPicture* source, int x, int y, const uint8_t* own, uint8_t* out, int left, int top, int right,
               int bottom, float roundFactor) {
  const int width = right - left, height = bottom - top;
  const int cx = left + width / 2, cy = top + height / 2;
  // The circle fits the shorter side, so in an oblong dab the ends of the longer side keep their
  // own colours.
  const int radius = std::min(width / 2, height / 2);
  const int dx = x - cx, dy = cy - y;
  // The squares are taken in 64 bits so that large dabs cannot overflow. The result is the squared
  // height over the pixel; below 0 the pixel lies outside the circle and there is no root to take.
  const int64_t inside = int64_t{radius} * radius - int64_t{dx} * dx - int64_t{dy} * dy;
  if (inside < 0) {
    out[0] = own[0], out[1] = own[1], out[2] = own[2];
    return;
  }
  const float z = static_cast<float>(-std::sqrt(static_cast<double>(inside)) * roundFactor);
  // This is nearly a quarter turn about the vertical axis: px becomes about cx + z and pz about
  // -dx. The middle of the dome thus faces sideways, away from the seam where u wraps.
  const double c = std::cos(1.57075), s = std::sin(1.57075);
  const auto px = static_cast<float>(cx + c * dx + s * z);
  const auto pz = static_cast<float>(c * z - s * dx);
  double u = 0.0, v = 0.0;
  // The dome spans half a turn, which is half of the u range, so a repeat factor of 2 stretches it
  // over the full width of the dab.
  MapToTexture(px, static_cast<float>(y), pz, &u, &v, kMapSphere, 1, cx, cy, 0, width, height, 0, 2.0f, 1.0f);
  // v falls as y grows down the picture, so it is measured from the bottom edge; otherwise the dab
  // would appear upside down.
  SampleOrOwn(source, left + width * u, bottom - height * v, own, out);
}

void StampDistortion(CPicture* target, int x, int y, uint32_t brushId, bool rightButton) {
  const BrushMask& mask = BrushEngine().mask;
  const uint8_t* plane = mask.CurrentPlane();
  if (target == nullptr || plane == nullptr || !target->HasPixels() || !IsDistortionBrush(brushId)) return;
  const DabRect dab = PlaceDab(x, y, mask.Width(), mask.Height(), target->GetWidth(), target->GetHeight());
  if (dab.Empty()) return;
  // CopyRect takes inclusive corners, hence the - 1. Reading from a copy matters because source
  // points may lie on pixels this dab has already changed, which would smear the result in scan
  // order.
  const std::unique_ptr<CPicture> source(target->CopyRect(dab.left, dab.top, dab.right - 1, dab.bottom - 1));
  if (source == nullptr) return;

  const BrushMessage* message = CurrentBrushMessage;
  const ChannelSwitches channels = ChannelSwitches::From(message);
  const CSelection* selection = message != nullptr ? message->selection : nullptr;
  const DistortionParameters& parameters = Distortion();
  // The dab in the copy's coordinates: its mask rectangle and centre, which may lie outside the copy.
  const int maskLeft = dab.maskLeft - dab.left, maskTop = dab.maskTop - dab.top;
  const int cx = x - dab.left, cy = y - dab.top;
  // The radius comes from the whole mask, not from the clipped dab, so the effect keeps its shape
  // at the picture's edge.
  const int radius = std::min(mask.Width() / 2, mask.Height() / 2);
  const double angle = rightButton ? -parameters.twirlAngle : parameters.twirlAngle;
  // The turn per pixel of distance from the rim, in radians. With 45 degrees and radius 20 it is
  // 2.25 degrees a pixel: the centre turns by 45, the rim not at all, and pixels beyond the radius
  // turn the other way. A mask under two pixels wide or high has radius 0 and gets no turn, which
  // avoids the division.
  const double twirlPerPixel = radius > 0 ? angle / radius * 3.1415 * 0.005555555555555556 : 0.0;

  uint8_t colour[3];
  for (int py = dab.top; py < dab.bottom; ++py) {
    // Mask rows count from the unclipped top. If three rows of the dab are cut off above the
    // picture, maskTop is -3 and picture row 0 reads mask row 3.
    const uint8_t* maskRow = plane + static_cast<size_t>(py - dab.maskTop) * mask.Width();
    const SelectionRow selected = SelectionRowOf(selection, py);
    uint8_t* row = target->GetRow(py);
    const int sy = py - dab.top;
    const uint8_t* sourceRow = source->GetRow(sy);
    for (int px = dab.left; px < dab.right; ++px) {
      const int m = maskRow[px - dab.maskLeft];
      if (m == 0 || !selected.Selected(px)) continue;
      const int sx = px - dab.left;
      const uint8_t* own = sourceRow + 3 * static_cast<size_t>(sx);
      const int dx = sx - cx, dy = sy - cy;
      const double d = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
      switch (brushId) {
        case kTwirl: {
          const double t = (radius - d) * twirlPerPixel;
          SampleOrOwn(source.get(), cx + dx * std::cos(t) - dy * std::sin(t), cy + dx * std::sin(t) + dy * std::cos(t),
                      own, colour);
          break;
        }
        case kRipple: {
          // The wave depends on the distance from the centre and moves x and y by the same amount,
          // so the shift is diagonal. At 10 degrees per pixel a full wave is 36 pixels long; with
          // offset 0 and amplitude 20, a pixel at distance 18 has w of about -1 and reads 20
          // pixels to the left and up.
          const double w = std::cos((d * parameters.rippleFrequency + parameters.rippleOffset) * 0.01745277777777778);
          SampleOrOwn(source.get(), cx + dx + w * parameters.rippleAmplitude, cy + dy + w * parameters.rippleAmplitude,
                      own, colour);
          break;
        }
        // The check at the top lets only the four brushes through, so just Bulge and Pinch arrive
        // here. They get the full mask rectangle, in the copy's coordinates, to keep the dome
        // centred on a clipped dab.
        default:
          SphereDab(source.get(), sx, sy, own, colour, maskLeft, maskTop, maskLeft + mask.Width(),
                    maskTop + mask.Height(),
                    brushId == kBulge ? parameters.bulgeRoundFactor : parameters.pinchRoundFactor);
          break;
      }
      WriteMasked(row + 3 * static_cast<size_t>(px), colour, m, channels);
    }
  }
}
