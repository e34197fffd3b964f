// What the test add-ons record: one line per call they get, appended to the file named by the environment
// variable ORVEX_ADDON_CALL_LOG (nothing when it is unset). A file survives the library being unloaded
// and loaded again between calls, so a test sees every init, entry and exit in order.
#pragma once

#include <string>

inline constexpr const char* kAddonCallLogVariable = "ORVEX_ADDON_CALL_LOG";

void LogAddonCall(const std::string& line);
