// The logo and wallpaper module's exported record, its init and its exit.
#include <array>

#include "include/addon_export.h"
#include "include/module_header.h"
#include "modframe/module_frame.h"
#include "modules/aubade/aubade_commands.h"
#include "modules/aubade/files/logo_request.h"
#include "picture/picture.h"

namespace {

const ModuleHelpTopic kAubadeTopics[] = {
    {"1. Table Of Content", kAubadeHelpFile, 0, "plug-ins/aubade/index.htm"},
    {"1. Presentation", kAubadeHelpFile, 1, "plug-ins/aubade/presentation.htm"},
    {"3. Loaders", kAubadeHelpFile, 2, "plug-ins/aubade/loaders.htm"},
    {"4. Savers", kAubadeHelpFile, 7, "plug-ins/aubade/savers.htm"},
};

// The last field is the picture kind, which SelectCommands also uses to tell wallpaper commands
// from logo ones. Generators and savers share their labels and differ by the command type and
// entry.
constexpr ModuleCommand kAllCommands[] = {
    {"Startup picture", kCommandGenerator, AubadeLoadLogoEntry, kLogoStartup},
    {"End picture", kCommandGenerator, AubadeLoadLogoEntry, kLogoEnd},
    {"Stop picture", kCommandGenerator, AubadeLoadLogoEntry, kLogoStop},
    {"Wallpaper picture", kCommandGenerator, AubadeLoadWallpaperEntry, kLogoWallpaper},
    {"Startup picture", kCommandSaver, AubadeSaveLogoEntry, kLogoStartup},
    {"End picture", kCommandSaver, AubadeSaveLogoEntry, kLogoEnd},
    {"Stop picture", kCommandSaver, AubadeSaveLogoEntry, kLogoStop},
    {"Wallpaper picture", kCommandSaver, AubadeSaveWallpaperEntry, kLogoWallpaper},
};

// The table the host reads: the logo commands only while a logo folder is set.
std::array<ModuleCommand, std::size(kAllCommands) + 1> gCommands = {
    kAllCommands[0], kAllCommands[1], kAllCommands[2], kAllCommands[3], kAllCommands[4],
    kAllCommands[5], kAllCommands[6], kAllCommands[7], ModuleCommand{nullptr, 0, nullptr, 0}};

// Rewrites gCommands in place, because the exported header holds its address. With a logo folder
// all eight commands stay, followed by one empty entry; without one, the two wallpaper commands
// move to the front and seven empty entries follow.
void SelectCommands() {
  const bool logos = !LogoFolder().empty();
  size_t count = 0;
  for (const ModuleCommand& command : kAllCommands)
    if (logos || command.param == kLogoWallpaper) gCommands[count++] = command;
  while (count < gCommands.size()) gCommands[count++] = ModuleCommand{nullptr, 0, nullptr, 0};
}

// The commands are selected after RunModuleInit succeeds. If it fails, the function answers 0 and
// leaves the table with its initial eight commands.
int AubadeModuleInit() {
  CPicture::SetDefaultCreatorText(kAubadeName);
  if (!RunModuleInit({kAubadeName, 16, kAubadeTopics})) return 0;
  SelectCommands();
  return 1;
}

void AubadeModuleExit() {}

}  // namespace

// The header itself is constant, but its last field points at the changeable table, so the
// selection made during init shows through it.
OVX_EXPORT const ModuleHeader ovxHeaderBloc = {0,  kAubadeName, 1, 0, "", AubadeModuleInit, AubadeModuleExit,
                                               gCommands.data()};
