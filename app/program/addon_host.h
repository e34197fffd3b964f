// Plugs the add-on host into the program: start-up registration, help settings, the module lists and
// their release, the composition file types, and the add-on branches of the explorer in the main frame.
#pragma once

class CMainFrame;
class CVyxDirTree;

// Fills the application's seams; called once before start-up runs.
void InstallAddonHost();
// The explorer dock of the frame, made when the frame is created; null before.
CVyxDirTree* ExplorerTree();
