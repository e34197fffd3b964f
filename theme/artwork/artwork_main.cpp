// Draws the suite's artwork and writes it as C++ sources to be compiled into their deliverables:
//   ovx_theme_artwork theme <.cpp>    one resource for every key of the theme table and its cursor groups
//   ovx_theme_artwork cursors <.cpp>  the cursors the windows library shows over captions and clickable parts
//   ovx_theme_artwork tool-cursors <.cpp>  the main program's drawing-tool cursors
//   ovx_theme_artwork program <.cpp>  the main program's splash and status animations
//   ovx_theme_artwork module-cursors <module> <.cpp>  a module's cursors, as <Module>CursorResources()
//   ovx_theme_artwork program-icon <.png>  the program's icon for the desktop's menu entries, 64 x 64
//   ovx_theme_artwork program-bitmaps <folder>  the main program's caption icons as <id>.bmp files (the animation
//                                               and the catalog's)
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "theme/artwork/glyphs.h"
#include "theme/artwork/module_cursors.h"
#include "theme/artwork/program_art.h"
#include "theme/artwork/tool_cursors.h"
#include "theme/embedded_resource.h"
#include "theme/theme_keys.h"

namespace {

struct Resource {
  int id;
  EmbeddedResourceType type;
  std::vector<uint8_t> bytes;
  int hotX = 0;
  int hotY = 0;
};

std::vector<uint8_t> EncodeBmp(const QImage& image) {
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP");
  return std::vector<uint8_t>(data.begin(), data.end());
}

// Run-length coded 32-bit Targa with alpha (image type 10), rows from the bottom, packets within a row.
std::vector<uint8_t> EncodeTga(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  const int width = image.width();
  const int height = image.height();
  std::vector<uint8_t> out = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                              static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
                              static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8), 32, 0x08};
  auto put = [&out](QRgb pixel) {
    out.insert(out.end(), {static_cast<uint8_t>(qBlue(pixel)), static_cast<uint8_t>(qGreen(pixel)),
                           static_cast<uint8_t>(qRed(pixel)), static_cast<uint8_t>(qAlpha(pixel))});
  };
  for (int y = height - 1; y >= 0; --y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    int x = 0;
    while (x < width) {
      int run = 1;
      while (x + run < width && run < 128 && row[x + run] == row[x]) ++run;
      if (run >= 2) {
        out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
        put(row[x]);
        x += run;
        continue;
      }
      int raw = 1;
      while (x + raw < width && raw < 128 && !(x + raw + 1 < width && row[x + raw + 1] == row[x + raw])) ++raw;
      out.push_back(static_cast<uint8_t>(raw - 1));
      for (int i = 0; i < raw; ++i) put(row[x + i]);
      x += raw;
    }
  }
  return out;
}

// The bitmap triplets: normal at the base key, pressed at + 1, disabled at + 2. Key 2089 is missing, so
// the triplets after it start again at 2090.
QImage BitmapFor(int key) {
  if (key == 100) return DrawFaceTexture();
  const int origin = key < 2090 ? 2050 : 2090;
  const int base = origin + 3 * ((key - origin) / 3);
  const ButtonState states[] = {ButtonState::kNormal, ButtonState::kPressed, ButtonState::kDisabled};
  return DrawToolButton(base, states[(key - origin) % 3]);
}

// The Targa pairs: a glyph at the base key and its disabled twin at + 1. Tree images stand alone.
QImage TargaFor(int key) {
  if (key >= 3000) return DrawKeyGlyph(key, 16);
  int origin = 2000;
  if (key < 1006) origin = 1000;
  else if (key < 1029) origin = 1007;
  else if (key < 1034) origin = 1032;
  else if (key < 1075) origin = 1035;
  else if (key < 1100) origin = 1076;
  const int base = origin + 2 * ((key - origin) / 2);
  return DrawCommandGlyph(base, (key - origin) % 2 == 1, 24);
}

bool WriteSource(const std::string& path, const std::vector<Resource>& resources, const std::string& function) {
  std::ofstream out(path, std::ios::binary);
  if (!out) return false;
  out << "// Written by the artwork generator; do not edit.\n#include \"theme/embedded_resource.h\"\n\n#include <span>\n\n"
         "namespace {\n";
  for (size_t i = 0; i < resources.size(); ++i) {
    out << "const uint8_t kData" << i << "[] = {";
    const std::vector<uint8_t>& bytes = resources[i].bytes;
    for (size_t b = 0; b < bytes.size(); ++b) {
      if (b % 24 == 0) out << "\n";
      out << static_cast<int>(bytes[b]) << ",";
    }
    out << "};\n";
  }
  out << "const EmbeddedResource kResources[] = {\n";
  for (size_t i = 0; i < resources.size(); ++i)
    out << "    {" << resources[i].id << ", static_cast<EmbeddedResourceType>(" << static_cast<int>(resources[i].type)
        << "), kData" << i << ", sizeof(kData" << i << "), " << resources[i].hotX << ", " << resources[i].hotY << "},\n";
  out << "};\n}  // namespace\n\nstd::span<const EmbeddedResource> " << function << "() { return kResources; }\n";
  return static_cast<bool>(out);
}

Resource CursorResource(int id) {
  Resource resource{id, EmbeddedResourceType::kCursor, {}};
  resource.bytes = EncodeTga(DrawCursorPicture(id, &resource.hotX, &resource.hotY));
  return resource;
}

// Writes the cursors a module carries as "<Module>CursorResources" (the module's name with a capital).
int WriteModuleCursors(const std::string& module, const std::string& path) {
  std::vector<Resource> resources;
  for (int id : ModuleCursorIds(module)) {
    Resource resource{id, EmbeddedResourceType::kCursor, {}};
    resource.bytes = EncodeTga(DrawModuleCursor(module, id, &resource.hotX, &resource.hotY));
    resources.push_back(std::move(resource));
  }
  std::string function = module + "CursorResources";
  function[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(function[0])));
  if (resources.empty() || !WriteSource(path, resources, function)) {
    std::fprintf(stderr, "cannot write the cursors of module %s to %s\n", module.c_str(), path.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "module-cursors") {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    return WriteModuleCursors(argv[2], argv[3]);
  }
  const std::string mode = argc == 3 ? argv[1] : "";
  if (mode != "theme" && mode != "cursors" && mode != "tool-cursors" && mode != "program" && mode != "program-bitmaps" &&
      mode != "program-icon") {
    std::fprintf(stderr,
                 "usage: %s theme|cursors|tool-cursors|program <output .cpp> | program-bitmaps <folder> | "
                 "program-icon <output .png> | "
                 "module-cursors <module> <output .cpp>\n",
                 argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  if (mode == "program-icon") {
    if (DrawCaptionIconFrame(0, 64).save(QString::fromLocal8Bit(argv[2]), "PNG")) return 0;
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  if (mode == "program-bitmaps") {
    // Writes one bitmap resource as "<folder>/<id>.bmp".
    const auto write = [folder = std::string(argv[2])](int id, const QImage& image) {
      const std::string path = folder + "/" + std::to_string(id) + ".bmp";
      const std::vector<uint8_t> bytes = EncodeBmp(image);
      std::ofstream out(path, std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      if (!out) std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return static_cast<bool>(out);
    };
    // Caption icons 276 down to 246 (frame 0 at 276), read by the windows library as bitmap resources; 315
    // the catalog's.
    for (int frame = 0; frame < 31; ++frame)
      if (!write(276 - frame, DrawCaptionIconFrame(frame))) return 1;
    return write(315, DrawCatalogIcon()) ? 0 : 1;
  }

  std::vector<Resource> resources;
  if (mode == "theme") {
    for (const ThemeKey& entry : ThemeKeys()) {
      const int id = ThemeResourceId(entry.key);
      if (entry.kind == kThemeKindBitmap)
        resources.push_back({id, EmbeddedResourceType::kBitmap, EncodeBmp(BitmapFor(entry.key))});
      else if (entry.kind == kThemeKindTarga)
        resources.push_back({id, EmbeddedResourceType::kTarga, EncodeTga(TargaFor(entry.key))});
      else
        resources.push_back({id, EmbeddedResourceType::kIcon, EncodeTga(DrawIconPicture(entry.key))});
    }
    for (int id : kThemeCursorIds) resources.push_back(CursorResource(id));
  } else if (mode == "program") {
    // Splash 237; the Cornucopia brush's thumbnail 352; status animations 307 (busy), 308 (idle); the
    // brush library pictures 349 (closed) and 350 (open).
    resources.push_back({237, EmbeddedResourceType::kTarga, EncodeTga(DrawSplashPicture())});
    resources.push_back({349, EmbeddedResourceType::kTarga, EncodeTga(DrawBrushLibraryPicture(false))});
    resources.push_back({350, EmbeddedResourceType::kTarga, EncodeTga(DrawBrushLibraryPicture(true))});
    resources.push_back({352, EmbeddedResourceType::kTarga, EncodeTga(DrawCornucopiaThumbnail())});
    resources.push_back({307, EmbeddedResourceType::kTarga, EncodeTga(DrawStatusAnimation(true))});
    resources.push_back({308, EmbeddedResourceType::kTarga, EncodeTga(DrawStatusAnimation(false))});
  } else if (mode == "tool-cursors") {
    for (int id : kProgramToolCursorIds) resources.push_back(CursorResource(id));
  } else {
    for (int id : {136, 189, 191, 203, 206, 292, 301, 302}) resources.push_back(CursorResource(id));
  }
  const char* function = mode == "theme"          ? "ThemeResources"
                         : mode == "program"      ? "ProgramResources"
                         : mode == "tool-cursors" ? "ToolCursorResources"
                                                  : "VyxCursorResources";
  if (!WriteSource(argv[2], resources, function)) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
