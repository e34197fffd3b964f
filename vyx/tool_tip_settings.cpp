/*
 * Keeps the balloon tip settings in one process-wide object and copies them to and from the
 * current user's registry key. One table of value names and member pointers drives both
 * directions, so a setting without a row there is neither read nor written.
 */
#include "vyx/tool_tip_settings.h"

#include "picture/registry.h"

namespace {

// The values in the order they are read and written, with their names.
struct Field {
  const char* name;
  int ToolTipSettings::*member;
};

constexpr Field kFields[] = {
    {"ShowDelay", &ToolTipSettings::showDelay},
    {"Enable", &ToolTipSettings::enable},
    {"CustomColor", &ToolTipSettings::customColor},
    {"BackgroundColor", &ToolTipSettings::backgroundColor},
    {"ForegroundColor", &ToolTipSettings::foregroundColor},
    {"ShadowColor", &ToolTipSettings::shadowColor},
    {"HorizontalShadow", &ToolTipSettings::horizontalShadow},
    {"VerticalShadow", &ToolTipSettings::verticalShadow},
    {"Short", &ToolTipSettings::shortForm},
};

}  // namespace

ToolTipSettings& ToolTips() {
  static ToolTipSettings settings;
  return settings;
}

void LoadToolTipSettings() {
  // A fresh object supplies the fallbacks, so a value missing from the registry returns to its
  // initialiser, not to what was held before the load.
  const ToolTipSettings defaults;
  ToolTipSettings& settings = ToolTips();
  for (const Field& field : kFields)
    settings.*field.member = ReadRegistryInt(RegistryRoot::CurrentUser, kToolTipKey, field.name, defaults.*field.member);
  if (settings.showDelay <= 0) settings.showDelay = 1;
}

void SaveToolTipSettings() {
  const ToolTipSettings& settings = ToolTips();
  for (const Field& field : kFields)
    WriteRegistryInt(RegistryRoot::CurrentUser, kToolTipKey, field.name, settings.*field.member);
}
