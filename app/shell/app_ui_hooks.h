// The program's answers to the UI requests of the model and engine code: message boxes, the wait
// cursor, the busy state and progress of the main window.
#pragma once

// Installs the program's hooks (true) or the silent defaults (false).
void InstallAppUiHooks(bool install);
