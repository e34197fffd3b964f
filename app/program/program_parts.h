// Wires the program's parts into the add-on host, the documents and the tool windows: what the program's
// main does before it starts, and what any other driver of the real program must do the same way.
#pragma once

void InstallProgramParts();
