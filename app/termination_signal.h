// SIGTERM and SIGINT ask the program to end as the Exit command does (settings saved, documents
// asked), instead of killing it on the spot.
#pragma once

void InstallTerminationHandler();
// What the handler runs: cancels the modal dialogs one after another, then closes the main window (or
// quits when there is none).
void EndProgram();
