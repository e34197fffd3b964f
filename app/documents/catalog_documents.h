// Plugs the catalog into the program: the catalog document template, showing a folder in the catalog
// (Browse folder, the catalog file on the command line, folders dropped on the main window), the
// thumbnail commands and the ports the browser and the file preview use.
#pragma once

#include <string>

// Fills the seams, ports and commands; called once before start-up runs.
void InstallCatalogDocuments();
// Shows the folder in the catalog: an open catalog window comes to the front, else a new one opens.
void OpenFolderInCatalog(const std::string& folder);
