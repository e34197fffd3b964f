// SIGTERM and SIGINT ask the program to end as the Exit command does (settings saved, documents
// asked), instead of killing it on the spot.
#pragma once

void InstallTerminationHandler();
