// The format converter's command entries: one loader and one saver per format, the format index as the
// command's parameter.
#pragma once

#include "include/host_call.h"

inline constexpr const char* kAlembicHelpFile = "alembic.hlp";

int AlembicImportEntry(HostCall* call);
int AlembicExportEntry(HostCall* call);
