// A loader or generator command run from the explorer: a loader asks for files in its own format and
// opens them; a generator makes its picture through the host's generator sequence and opens it as a new
// document.
#pragma once

class CModuleCommand;

// 1 opened, 0 nothing made, -1 cancelled.
int RunLoaderCommand(CModuleCommand& command, bool addToRecent);
