// Plugs the picture documents into the program: the picture document template, the ports the documents
// call (message boxes, loader and saver modules, file dialogs, recent files, child frames in the
// workspace, the status pane), File Open, File Save and Load composition, and the active document.
#pragma once

#include <string>
#include <vector>

class CChildFrame;
class CModuleCommand;
class CPicture;
class COrvexKyPictureDoc;

// Fills the seams and the document ports; called once before start-up runs.
void InstallPictureDocuments();

// The child frames of the open picture documents, oldest first.
std::vector<CChildFrame*> PictureFrames();
// The open picture documents, oldest first.
std::vector<COrvexKyPictureDoc*> OpenPictureDocuments();
// The active picture document, or null.
COrvexKyPictureDoc* ActivePictureDocument();

// The "desc|pattern|...||" filter of the suite as the entries of a Qt file dialog.
std::vector<std::string> QtFilterEntries(const std::string& filter);

// Asks for a save path and the saver module chosen for it; empty when cancelled or there is no saver.
std::string AskPictureSavePathAndSaver(CPicture* picture, CModuleCommand** saver);
// The same with the given filter; without `saver` no saver is chosen (the filter is one saver's own).
std::string AskPictureSavePathWithFilter(CPicture* picture, const std::string& filter, CModuleCommand** saver);

// A saver's command on the active picture document (a composition saved whole): its own save dialog when
// it has a filter text, then the saver; a saver without one asks for its file itself. The saver's result,
// or -1 without a document or when cancelled.
int RunSaverCommand(CModuleCommand& saver, bool addToRecent);
