// A test plug-in: "Box Blur" averages each pixel's 3 x 3 neighbourhood in bands of 8 rows, asking for
// one padded row and column around each band. Its strength (a percentage mixed with the original) lives
// in a parameters handle made through the handle suite; a row buffer comes from the buffer suite; it
// reports progress and stops when the host's abort routine says so.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "include/addon_export.h"
#include "modules/postern/testplugins/resource_section.h"

// Blurs a picture that the host hands over one rectangle at a time. The parameters call makes sure
// a settings handle exists, the start call selects planes 0 to 2 and asks for the first band, and
// a continue call blurs the band just delivered and asks for the next one. The request lives in
// the host's record, so NextBand both moves the work forward and ends it, by asking for empty
// rectangles.
PS_TEST_RESOURCES(std::array<test_plugins::Resource, 1>{
    {{"PIPL", 16000, test_plugins::FilterProperties("Box Blur", "Orvex Tests", "BoxBlurEntry")}}});

namespace {

constexpr int kBand = 8;

struct Parameters {
  int32_t strength;  // percent of the blurred value
};

// With a picture 20 rows high the bands are rows 0 to 8, 8 to 16 and 16 to 20, end row excluded.
// The input rectangle reaches one pixel further on every side, so the first band asks for rows -1
// to 9. A call with top 20 finds nothing left and empties both rectangles.
void NextBand(PsFilterRecord* record, int top) {
  const int height = record->filterRect.bottom;
  if (top >= height) {
    record->inRect = record->outRect = PsRect{0, 0, 0, 0};
    return;
  }
  const int bottom = std::min(top + kBand, height);
  record->outRect = {static_cast<int16_t>(top), 0, static_cast<int16_t>(bottom), record->filterRect.right};
  record->inRect = {static_cast<int16_t>(top - 1), -1, static_cast<int16_t>(bottom + 1),
                    static_cast<int16_t>(record->filterRect.right + 1)};
}

}  // namespace

OVX_EXPORT void BoxBlurEntry(int16_t selector, PsFilterRecord* record, intptr_t* data, int16_t* result) {
  *result = 0;
  switch (selector) {
    case kPsSelectorParameters:
      // An existing handle keeps its strength; only a newly made one is set to 100.
      if (record->parameters == nullptr) {
        record->parameters = record->handleProcs->create(sizeof(Parameters));
        if (record->parameters == nullptr) {
          *result = -108;
          return;
        }
        static_cast<Parameters*>(record->handleProcs->lock(record->parameters, 0))->strength = 100;
        record->handleProcs->unlock(record->parameters);
      }
      break;
    case kPsSelectorStart:
      record->inLoPlane = record->outLoPlane = 0;
      record->inHiPlane = record->outHiPlane = 2;
      record->inputPadding = 0;
      NextBand(record, 0);
      break;
    case kPsSelectorContinue: {
      if (record->abortProc()) {
        record->inRect = record->outRect = PsRect{0, 0, 0, 0};
        return;
      }
      // The value is copied out while the handle is locked, so the pointer is not used after the
      // unlock.
      const int strength = static_cast<Parameters*>(record->handleProcs->lock(record->parameters, 0))->strength;
      record->handleProcs->unlock(record->parameters);
      const PsRect in = record->inRect;
      const PsRect out = record->outRect;
      const int width = out.right - out.left;
      PsBufferId rowId = nullptr;
      if (record->bufferProcs->allocate(3 * width, &rowId) != 0) {
        *result = -108;
        return;
      }
      auto* row = static_cast<uint8_t*>(record->bufferProcs->lock(rowId, 0));
      const auto* input = static_cast<const uint8_t*>(record->inData);
      // Takes picture coordinates. Subtracting the corner of the input rectangle turns x = -1 into
      // the first column delivered.
      const auto sample = [&](int x, int y, int c) {
        x = std::clamp(x, static_cast<int>(in.left), in.right - 1);
        y = std::clamp(y, static_cast<int>(in.top), in.bottom - 1);
        return static_cast<int>(input[(y - in.top) * record->inRowBytes + 3 * (x - in.left) + c]);
      };
      for (int y = out.top; y < out.bottom; ++y) {
        for (int x = out.left; x < out.right; ++x)
          for (int c = 0; c < 3; ++c) {
            int sum = 0;
            for (int dy = -1; dy <= 1; ++dy)
              for (int dx = -1; dx <= 1; ++dx) sum += sample(x + dx, y + dy, c);
            const int original = sample(x, y, c);
            // With original 100, sum 1350 and strength 50 this gives 100 + (150 - 100) * 50 / 100
            // = 125.
            row[3 * (x - out.left) + c] = static_cast<uint8_t>(original + (sum / 9 - original) * strength / 100);
          }
        std::memcpy(static_cast<uint8_t*>(record->outData) + (y - out.top) * record->outRowBytes, row, 3 * static_cast<size_t>(width));
      }
      record->bufferProcs->unlock(rowId);
      record->bufferProcs->free(rowId);
      record->progressProc(out.bottom, record->filterRect.bottom);
      NextBand(record, out.bottom);
      ++*data;
      break;
    }
    default: break;
  }
}
