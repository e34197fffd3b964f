/*
 * Drives every brush through one shared message record: code that wants a brush to act fills in
 * the record's fields, then CallCurrent passes its address to the current entry's procedure, which
 * may write results back into it. Entries come from two static tables, added by the constructor,
 * and from modules opened by LoadLibraryFile. Selecting a brush only stores its index and id, so a
 * caller must still send kBrushSelected before size and enable fields follow. The built-in
 * procedure does no stroke painting itself; it forwards coordinates to the current tool's stamp
 * rule or line routine.
 */
#include "engine/brush_library_list.h"

#include <algorithm>
#include <cstring>

#include "engine/brush_dabs.h"
#include "engine/paint_host.h"
#include "engine/tool_state.h"
#include "include/addon_resources.h"
#include "picture/registry.h"
#include "picture/settings.h"
#include "picture/tga_resource.h"
#include "platform/paths.h"
#include "platform/registry_store.h"

namespace {

const char kReleaseText[] = "Orvex Ky R1.2";
// Each subkey of this section names one library file in its kPluginFileValue value.
constexpr const char* kBrushLibSection = "BrushLib";
constexpr const char* kPluginFileValue = "Plug-in File";
constexpr const char* kResourceExport = "ovxResourceBloc";
constexpr const char* kBrushHeaderExport = "ovxBrushHeaderBloc";
constexpr int kCustomThumbnail = 345;
constexpr int kCornucopiaThumbnail = 352;

// Null until SetProgramTgaLoader runs. AddBrush reads a thumbnail once, when the brush is added,
// so a loader installed after the list is built leaves the Cornucopia thumbnail null.
std::unique_ptr<CPicture> (*programTgaLoader)(int) = nullptr;

// The last number is the brush id, from which CustomBrushShape derives the shape, so a new row
// needs an id that fits its scheme. The row with a null name ends the table; the loops that add
// brushes stop there and need no count.
const BrushEntry kCustomBrushes[] = {
    {"Solid 1x1", kCustomThumbnail, CustomBrushProc, 1},        {"Solid 2x2", kCustomThumbnail, CustomBrushProc, 2},
    {"Solid 4x4", kCustomThumbnail, CustomBrushProc, 4},        {"Solid 8x8", kCustomThumbnail, CustomBrushProc, 8},
    {"Solid 16x16", kCustomThumbnail, CustomBrushProc, 16},     {"Soft 2x2", kCustomThumbnail, CustomBrushProc, 102},
    {"Soft 4x4", kCustomThumbnail, CustomBrushProc, 104},       {"Soft 8x8", kCustomThumbnail, CustomBrushProc, 108},
    {"Soft 16x16", kCustomThumbnail, CustomBrushProc, 116},     {"Fuzzy 2x2", kCustomThumbnail, CustomBrushProc, 1002},
    {"Fuzzy 4x4", kCustomThumbnail, CustomBrushProc, 1004},     {"Fuzzy 8x8", kCustomThumbnail, CustomBrushProc, 1008},
    {"Fuzzy 16x16", kCustomThumbnail, CustomBrushProc, 1016},   {nullptr, 0, nullptr, 0},
};
const BrushEntry kCornucopiaBrushes[] = {
    {"Cornucopia", kCornucopiaThumbnail, PatternBrushProc, 1},
    {nullptr, 0, nullptr, 0},
};
// The built-in headers carry no init or exit. Their names are taken from the start, so
// LoadLibraryFile refuses a module that calls itself "Custom" or "Cornucopia".
const BrushHeader kCustomHeader = {0, "Custom", 1, 0, "", nullptr, nullptr, kCustomBrushes};
const BrushHeader kCornucopiaHeader = {0, "Cornucopia", 1, 0, "", nullptr, nullptr, kCornucopiaBrushes};

// Size and fuzziness of a Custom brush id: below 100 solid, 100-999 soft, from 1000 fuzzy.
void CustomBrushShape(uint32_t id, int* size, int* fuzziness) {
  // Id 16 gives size 16 and fuzziness 0, id 104 gives 4 and 50, id 1008 gives 8 and 100.
  if (id < 100) *size = static_cast<int>(id), *fuzziness = 0;
  else if (id < 1000) *size = static_cast<int>(id) - 100, *fuzziness = 50;
  else *size = static_cast<int>(id) - 1000, *fuzziness = 100;
}

// The Custom thumbnails: 16 x 16 on the window colour, the brush in black centred on it. The Soft and
// Fuzzy thumbnails show the brush at half its size.
std::unique_ptr<CPicture> DrawCustomThumbnail(uint32_t id) {
  int size = 0, fuzziness = 0;
  CustomBrushShape(id, &size, &fuzziness);
  if (fuzziness != 0) size /= 2;
  auto thumbnail = std::make_unique<CPicture>();
  if (thumbnail->Create(16, 16) != 1) return nullptr;
  const uint8_t window[3] = {255, 255, 255};
  const uint8_t black[3] = {0, 0, 0};
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) std::memcpy(thumbnail->GetRow(y) + 3 * x, window, 3);
  CPaintBrush brush;
  brush.SetShape(size, size, fuzziness, 0);
  brush.Colorize(black, window);
  // Size 8 starts at 4 and covers 4 to 11; size 16 starts at 0 and fills the picture; size 1 lands
  // on pixel 8.
  const int at = 8 - size / 2;
  for (int y = 0; y < size; ++y) {
    // A brush larger than the thumbnail would start at a negative position, so rows and columns
    // outside 0 to 15 are skipped rather than written.
    if (at + y < 0 || at + y >= 16) continue;
    for (int x = 0; x < size; ++x)
      if (at + x >= 0 && at + x < 16) std::memcpy(thumbnail->GetRow(at + y) + 3 * (at + x), brush.GetRow(y) + 3 * x, 3);
  }
  return thumbnail;
}

// The brush's preview: the current paint brush in the painting colour, blended by its alpha into the
// target around (x, y).
void DrawBrushPreview(const BrushMessage* message) {
  CPicture* target = message->target;
  const CPaintBrush& brush = GetCurrentPaintBrush();
  if (target == nullptr || !target->HasPixels() || !brush.HasAlpha()) return;
  const int left = message->x - brush.GetWidth() / 2, top = message->y - brush.GetHeight() / 2;
  // The loop bounds clip the brush to the target, while y - top and x - left still index the
  // brush's own alpha. A brush hanging over the left or top edge therefore starts partway into its
  // alpha rows.
  for (int y = std::max(0, top); y < std::min<int>(target->GetHeight(), top + brush.GetHeight()); ++y) {
    const uint8_t* alpha = brush.GetAlphaRow(y - top);
    uint8_t* row = target->GetRow(y);
    for (int x = std::max(0, left); x < std::min<int>(target->GetWidth(), left + brush.GetWidth()); ++x) {
      const int a = alpha[x - left];
      uint8_t* pixel = row + 3 * static_cast<size_t>(x);
      // Alpha 255 gives the painting colour exactly and 0 leaves the pixel alone. For pixel 100,
      // colour 200 and alpha 128 the step is 12800 / 255 = 50, giving 150.
      for (int c = 0; c < 3; ++c) pixel[c] = static_cast<uint8_t>(pixel[c] + (message->paintColor[c] - pixel[c]) * a / 255);
    }
  }
}

// Run before each stroke code and segment, so the record follows a change of active document.
// Without a document both pictures become null.
void SetDocumentFields(BrushMessage& message) {
  CPaintDocument* document = ActivePictureDocument;
  message.target = document ? document->GetWorkingPicture() : nullptr;
  message.documentPicture = document ? document->GetDocumentPicture() : nullptr;
}

}  // namespace

// Codes without a case are ignored yet still answered with 1, so the result does not tell a caller
// whether anything was painted.
int CustomBrushProc(BrushMessage* message) {
  switch (message->code) {
    case kBrushSettingsChanged:
      WriteSettingInt("BrushOptions", "Width", message->width);
      WriteSettingInt("BrushOptions", "Height", message->height);
      WriteSettingInt("BrushOptions", "Fuzziness", message->fuzziness);
      WriteSettingInt("BrushOptions", "Transparency", message->transparency);
      break;
    case kBrushSelected: {
      int size = 0, fuzziness = 0;
      // The id is the one SelectBrush left in the record, so the brush must be selected before
      // this code is sent.
      CustomBrushShape(message->brushId, &size, &fuzziness);
      message->width = message->height = size;
      message->fuzziness = fuzziness;
      message->transparency = 0;
      message->widthEnabled = message->heightEnabled = 1;
      message->fuzzinessEnabled = message->transparencyEnabled = 1;
      message->advancedEnabled = 0;
      break;
    }
    // The first pair is the dab's centre. The second goes to the rule as its source position,
    // which matters to the copy rules and is ignored by the other stamp rules.
    case kBrushPoint:
      if (CurrentStampRule != nullptr) CurrentStampRule(message->x0, message->y0, message->x1, message->y1);
      break;
    // With no line routine set, nothing is drawn and the answer is still 1.
    case kBrushSegment:
      if (CurrentLineRoutine != nullptr) CurrentLineRoutine(message->x0, message->y0, message->x1, message->y1);
      break;
    case kBrushPreview:
      DrawBrushPreview(message);
      break;
    default:
      break;
  }
  return 1;
}

// The picture is decoded anew on each call and belongs to the caller.
std::unique_ptr<CPicture> LoadTgaResource(platform::DynamicLibrary* module, int id) {
  if (module == nullptr) return programTgaLoader != nullptr ? programTgaLoader(id) : nullptr;
  const auto* rows = static_cast<const AddonResource*>(module->Symbol(kResourceExport));
  if (rows == nullptr) return nullptr;
  // The module's table ends at the row whose data pointer is null. Both id and type must match, so
  // a resource of another type may share the id.
  for (const AddonResource* row = rows; row->data != nullptr; ++row)
    if (row->id == id && row->type == kAddonResourceTga) return DecodeTga(row->data, row->size);
  return nullptr;
}

void SetProgramTgaLoader(std::unique_ptr<CPicture> (*loader)(int id)) { programTgaLoader = loader; }

BrushLibraryList::BrushLibraryList() {
  // The record has no initialiser in the class, so this gives every field a defined start: null
  // pointers, zero sizes and cleared enable flags. The version fields must be filled after it.
  std::memset(&message, 0, sizeof(message));
  message.versionMajor = 1;
  message.versionMinor = 2;
  message.releaseText = kReleaseText;
  for (const BrushHeader* header : {&kCustomHeader, &kCornucopiaHeader}) {
    auto library = std::make_unique<BrushLibrary>();
    library->header = header;
    libraries.push_back(std::move(library));
    // The library is already in the list here, so its index is size minus one. AddBrush needs it
    // there because it looks the library up by that index.
    for (const BrushEntry* entry = header->entries; entry->name != nullptr; ++entry)
      AddBrush(entry, static_cast<int>(libraries.size()) - 1);
  }
  // Index 0 is Custom because its header comes first in the loop above. The drawn pictures replace
  // whatever AddBrush stored, which works because it has already made one thumbnail slot per
  // entry.
  BrushLibrary& custom = *libraries[0];
  for (size_t i = 0; i < custom.entries.size(); ++i) custom.thumbnails[i] = DrawCustomThumbnail(custom.entries[i]->brushId);
}

BrushLibraryList::~BrushLibraryList() = default;

// The index is not checked, so it must name a library already in the list. Entry and thumbnail are
// pushed together, a null thumbnail included, because Thumbnail pairs them by position. Only the
// pointer is kept, so the entry's table must outlive the lists.
int BrushLibraryList::AddBrush(const BrushEntry* entry, int libraryIndex) {
  BrushLibrary& library = *libraries[static_cast<size_t>(libraryIndex)];
  brushes.push_back(entry);
  library.entries.push_back(entry);
  library.thumbnails.push_back(LoadTgaResource(library.module.get(), static_cast<int>(entry->thumbnailId)));
  return 1;
}

// The checks run from cheap to lasting: open, header, name, then init. Nothing is added to the
// lists until all have passed, and on an early return the local module pointer releases the
// library.
int BrushLibraryList::LoadLibraryFile(const std::string& path) {
  auto module = std::make_unique<platform::DynamicLibrary>();
  if (!module->Open(path, true)) return 0;
  const auto* header = static_cast<const BrushHeader*>(module->Symbol(kBrushHeaderExport));
  if (header == nullptr || header->name == nullptr) return 0;
  // The name is compared before init runs, so a second copy of a loaded library is turned away
  // without its init being called.
  for (const auto& library : libraries)
    if (std::strcmp(library->header->name, header->name) == 0) return 0;
  // A library without an init is accepted. One whose init refuses does not get its exit called.
  if (header->init != nullptr && header->init() != 1) return 0;
  auto library = std::make_unique<BrushLibrary>();
  // The module must be handed over before AddBrush runs, since thumbnails are looked up through
  // library.module. It also has to stay open as long as the library is listed, because the header,
  // entries and procedures lie inside it.
  library->module = std::move(module);
  library->header = header;
  libraries.push_back(std::move(library));
  if (header->entries != nullptr)
    for (const BrushEntry* entry = header->entries; entry->name != nullptr; ++entry)
      AddBrush(entry, static_cast<int>(libraries.size()) - 1);
  return 1;
}

int BrushLibraryList::LoadFromRegistry() {
  const std::string key = SettingSectionPath(kBrushLibSection);
  if (!platform::RegistryKeyExists(platform::RegistryRoot::CurrentUser, key)) return 0;
  for (const std::string& sub : platform::RegistrySubKeys(platform::RegistryRoot::CurrentUser, key)) {
    // A subkey without a file value is skipped, and a file that fails to load does not stop the
    // ones after it.
    std::string file = ReadSettingString(std::string(kBrushLibSection) + "\\" + sub, kPluginFileValue, "");
    if (!file.empty()) LoadLibraryFile(platform::ToPosixSeparators(file));
  }
  // The built-in brushes count too, so 1 does not mean that a library file was loaded.
  return brushes.empty() ? 0 : 1;
}

void BrushLibraryList::SelectBrush(int index) {
  if (index < 0 || static_cast<size_t>(index) >= brushes.size()) return;
  current = index;
  message.brushId = brushes[static_cast<size_t>(index)]->brushId;
}

// This is the only place that calls the exit functions; destroying the list releases the modules
// without them. The singleton is not refilled afterwards, and CallCurrent then answers 0.
void BrushLibraryList::FreeAll() {
  for (auto& library : libraries) {
    // Exit must come before the module is reset, because its code lies in that module.
    if (library->header != nullptr && library->header->exit != nullptr) library->header->exit();
    library->thumbnails.clear();
    library->module.reset();
  }
  libraries.clear();
  brushes.clear();
  current = 0;
}

const BrushEntry* BrushLibraryList::Current() const {
  if (current < 0 || static_cast<size_t>(current) >= brushes.size()) return nullptr;
  return brushes[static_cast<size_t>(current)];
}

// Entries are compared by address, not by name, so brushes with the same name in two libraries are
// told apart.
const BrushLibrary* BrushLibraryList::LibraryOf(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= brushes.size()) return nullptr;
  for (const auto& library : libraries)
    for (const BrushEntry* entry : library->entries)
      if (entry == brushes[static_cast<size_t>(index)]) return library.get();
  return nullptr;
}

const CPicture* BrushLibraryList::Thumbnail(int index) const {
  const BrushLibrary* library = LibraryOf(index);
  if (library == nullptr) return nullptr;
  for (size_t i = 0; i < library->entries.size(); ++i)
    if (library->entries[i] == brushes[static_cast<size_t>(index)]) return library->thumbnails[i].get();
  return nullptr;
}

// The procedure gets the list's own record, not a copy, so whatever it writes can be read from
// message after the call.
int BrushLibraryList::CallCurrent() {
  const BrushEntry* entry = Current();
  if (entry == nullptr || entry->procedure == nullptr) return 0;
  return entry->procedure(&message);
}

int BrushLibraryList::SendStrokeCode(int32_t code) {
  message.code = code;
  SetDocumentFields(message);
  return CallCurrent();
}

int BrushLibraryList::SendSegment(int x1, int y1, int x2, int y2, int painting) {
  message.code = kBrushSegment;
  message.x0 = x1;
  message.y0 = y1;
  message.x1 = x2;
  message.y1 = y2;
  SetDocumentFields(message);
  // Only segments refresh the selection; SendStrokeCode leaves the field as it was.
  message.selection = ActivePictureDocument ? ActivePictureDocument->GetSelection() : nullptr;
  message.painting = painting;
  const CPaintBrush& brush = GetCurrentPaintBrush();
  // The half size is rounded up so that odd brushes are covered: a width of 5 gives 3, and a
  // segment from x 10 to 20 gets left 7 and right 23. The rectangle is not clipped to the picture
  // and may go negative.
  const int halfWidth = (brush.GetWidth() + 1) / 2, halfHeight = (brush.GetHeight() + 1) / 2;
  message.left = std::min(x1, x2) - halfWidth;
  message.top = std::min(y1, y2) - halfHeight;
  message.right = std::max(x1, x2) + halfWidth;
  message.bottom = std::max(y1, y2) + halfHeight;
  return CallCurrent();
}

BrushLibraryList& GetBrushLibraryList() {
  // Built on the first call, so the program's TGA loader has to be installed before anything asks
  // for the list.
  static BrushLibraryList list;
  return list;
}
