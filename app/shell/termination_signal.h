// SIGTERM and SIGINT ask the program to end as the Exit command does (settings saved, documents
// asked), instead of killing it on the spot. During start-up, which runs outside the event loop and holds
// nothing of the user's yet, they end the process at once.
#pragma once

// Installs the handler; start-up counts as running until EndStartup.
void InstallTerminationHandler();
void EndStartup();
// What the handler runs: cancels the modal dialogs one after another, then runs Exit (or quits when there
// is no main window).
void EndProgram();
// A signal has come and its closing was not cancelled (at a document's question). Set by the handler
// itself, before the event loop hears of the signal: what else is queued can check it.
bool TerminationRequested();
