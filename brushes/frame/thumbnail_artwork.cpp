// Draws the thumbnails of a brush library at build time: each brush's dab on a small sample picture, written
// as Targa data into a source file that the library compiles in as its exported resource table. The
// library's brush table (kLibraryBrushes) and procedures are linked in.
//   <program> <output .cpp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <vector>

#include "include/brush_message.h"
#include "picture/picture.h"

extern const BrushEntry kLibraryBrushes[];

namespace {

constexpr int kSide = 16;

// A sample with something for every effect to show: a blue to yellow ramp, a red bar and a dark square.
void DrawSample(CPicture& picture) {
  picture.Create(kSide, kSide);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      uint8_t bgr[3] = {static_cast<uint8_t>(220 - 12 * y), static_cast<uint8_t>(90 + 9 * y), static_cast<uint8_t>(40 + 13 * y)};
      if (x >= 9 && x < 13) bgr[0] = 30, bgr[1] = 40, bgr[2] = 220;
      if (x >= 2 && x < 7 && y >= 3 && y < 8) bgr[0] = bgr[1] = bgr[2] = 25;
      picture.SetPixel(x, y, bgr);
    }
  }
}

// One dab of the brush in the middle of the sample, as the host paints it: settings, stroke begin,
// point, stroke end.
void DrawThumbnail(const BrushEntry& entry, CPicture& picture) {
  DrawSample(picture);
  CPicture document;
  document.Copy(&picture);
  BrushMessage message;
  std::memset(&message, 0, sizeof(message));
  message.versionMajor = 1;
  message.versionMinor = 2;
  message.brushId = entry.brushId;
  message.target = &picture;
  message.documentPicture = &document;
  message.width = message.height = 12;
  message.fuzziness = 30;
  message.channelRed = message.channelGreen = message.channelBlue = 1;
  message.painting = 1;
  const uint8_t paint[3] = {255, 255, 255};
  std::memcpy(message.paintColor, paint, 3);
  std::memcpy(message.foreColor, paint, 3);
  for (int code : {kBrushSettingsChanged, kBrushBeginStroke, kBrushPoint, kBrushEndStroke}) {
    message.code = code;
    message.x = message.x0 = message.x1 = kSide / 2;
    message.y = message.y0 = message.y1 = kSide / 2;
    message.left = 0, message.top = 0, message.right = kSide, message.bottom = kSide;
    entry.procedure(&message);
  }
}

// Uncompressed 24-bit Targa, rows from the bottom.
std::vector<uint8_t> EncodeTga(const CPicture& picture) {
  const int width = picture.GetWidth(), height = picture.GetHeight();
  std::vector<uint8_t> bytes(18, 0);
  bytes[2] = 2;
  bytes[12] = static_cast<uint8_t>(width), bytes[13] = static_cast<uint8_t>(width >> 8);
  bytes[14] = static_cast<uint8_t>(height), bytes[15] = static_cast<uint8_t>(height >> 8);
  bytes[16] = 24;
  for (int y = height - 1; y >= 0; --y) bytes.insert(bytes.end(), picture.GetRow(y), picture.GetRow(y) + 3 * width);
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output .cpp>\n", argv[0]);
    return 2;
  }
  std::srand(1);  // the fire brushes place their flames at random: the same pictures at every build
  std::ofstream out(argv[1]);
  out << "// Drawn by the thumbnail artwork program; do not edit.\n#include \"include/addon_export.h\"\n"
         "#include \"include/addon_resources.h\"\n\nnamespace {\n";
  std::set<uint32_t> drawn;
  std::vector<uint32_t> ids;
  for (const BrushEntry* entry = kLibraryBrushes; entry->name != nullptr; ++entry) {
    if (!drawn.insert(entry->thumbnailId).second) continue;  // brushes may share a thumbnail
    CPicture picture;
    DrawThumbnail(*entry, picture);
    const std::vector<uint8_t> bytes = EncodeTga(picture);
    out << "const uint8_t kThumbnail" << entry->thumbnailId << "[] = {";
    for (size_t i = 0; i < bytes.size(); ++i) out << (i % 24 == 0 ? "\n" : "") << static_cast<int>(bytes[i]) << ",";
    out << "};\n";
    ids.push_back(entry->thumbnailId);
  }
  out << "}  // namespace\n\nOVX_EXPORT const AddonResource ovxResourceBloc[] = {\n";
  for (uint32_t id : ids)
    out << "    {" << id << ", kAddonResourceTga, kThumbnail" << id << ", sizeof(kThumbnail" << id << ")},\n";
  out << "    {0, 0, nullptr, 0},\n};\n";
  return out ? 0 : 1;
}
