// Save Picture: writes the picture, unchanged, to a file named by the run's parameters and frame.
#include <memory>
#include <string>

#include "engine/color_reduction.h"
#include "picture/picture.h"
#include "platform/paths.h"
#include "plugins/frame/filter_frame.h"
#include "plugins/scallop/scallop_filters.h"

namespace {

// The copy written by the latest run, kept until the next one.
std::unique_ptr<CPicture> gSavedCopy;

struct SaveFormat {
  int option;
  const char* extension;
  bool reduce;
  int (*write)(const std::string& path, const CPicture* picture);
};

// The first format whose option is on wins.
constexpr SaveFormat kFormats[] = {
    {1, "Bmp", false, WriteBmp24}, {2, "Tga", false, WriteTga24}, {3, "Pcx", true, WritePcx8},
    {4, "Gif", true, WriteGif},    {5, "Bmp", true, WriteBmp8},
};

}  // namespace

std::string BuildSaveName(const std::string& name, int pattern, uint32_t frame, const std::string& ext) {
  const std::string number = std::to_string(frame);
  std::string file;
  switch (pattern) {
    case 7: file = name + number + "." + ext; break;
    case 8: file = name + "." + number + ext; break;
    case 9: file = name + "." + ext + number; break;
    default: file = name + "." + ext; break;
  }
  file = platform::ToPosixSeparators(file);
  // A name without folder goes to the user's pictures, never to whatever folder the host runs in.
  if (file.empty() || file[0] != '/') file = platform::PicturesFolder() + "/" + file;
  return file;
}

int SavePictureRun(const FilterParams* params) {
  // A preview leaves the picture as it is and writes no file: only Apply saves.
  if (IsPreviewRun()) return 1;
  WorkRect rect;
  if (!ClippedWorkRect(params, &rect)) return 1;
  gSavedCopy.reset(RunSource()->CopyRect(rect.left, rect.top, rect.right, rect.bottom));
  if (!gSavedCopy) return 0;
  char name[kFilterTextSize + 1] = "";
  GetParameterText(params, 2, name, sizeof name);
  const SaveFormat* format = nullptr;
  for (const SaveFormat& candidate : kFormats)
    if (OptionValue(params, candidate.option) != 0) {
      format = &candidate;
      break;
    }
  if (format == nullptr) {
    gSavedCopy.reset();
    return 1;
  }
  if (format->reduce)
    ReduceColors(gSavedCopy.get(), 0, 0, gSavedCopy->GetWidth(), gSavedCopy->GetHeight(), 256, kMapNearest, nullptr);
  // With no pattern chosen the name takes the plain "name.ext" form.
  int pattern = 6;
  for (int option = 6; option <= 10; ++option)
    if (OptionValue(params, option) != 0) {
      pattern = option;
      break;
    }
  return format->write(BuildSaveName(name, pattern, params->frame, format->extension), gSavedCopy.get());
}
