// Opening, saving and inserting files as documents: the suite's own composition and sprite files first
// (whatever the file's extension), then a picture through the loader modules; pictures saved through
// the saver modules, compositions and sprites in the suite's own formats; the folders last used.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "include/progress_ops.h"
#include "picture/picture_memory.h"
#include "platform/clipboard.h"

class CComposition;
class CPicture;
class CSprite;
class COrvexKyPictureDoc;

inline constexpr const char* kSelectorsSection = "Selectors";
inline constexpr const char* kCompositionFilter = "Orvex Ky Composition (*.ovc)|*.ovc|All Files (*.*)|*.*||";
inline constexpr const char* kSpriteFilter = "Orvex Ky Sprite (*.ovs)|*.ovs|All Files (*.*)|*.*||";

// What the last insert dialog loaded.
struct InsertLists {
  std::vector<std::unique_ptr<CPicture>> pictures;
  std::vector<std::unique_ptr<CComposition>> compositions;
  std::vector<std::unique_ptr<CSprite>> sprites;
};

// The process-wide state of the file layer.
struct FileLayerState {
  int untitledCounter = 0;
  bool cancelled = false;  // the last module call answered -1: callers stay silent
  InsertLists insert;
  COrvexKyPictureDoc* lastCreated = nullptr;
};
FileLayerState& FileLayer();

// The out-of-memory message of the picture dialogs, naming the size of the picture refused for want of
// memory when there is one.
void ReportRefusedPicture(const std::optional<RefusedPicture>& refused);
// The same for the refusal the watch noted, unless it was told already; it is then marked told.
void ReportRefusedPicture(PictureRefusalWatch& refusals);

// A document holding the picture (named "Untitled-<n>" when it has no path): with `freeSource` the document
// takes the picture's pixels over and deletes the picture, else it holds a copy. 1, or 0 for no picture or
// no document; a document the memory cannot hold is not made, and the user is told so (ReportRefusedPicture).
int CreatePictureDocument(CPicture* picture, bool freeSource);
// A document taking over the pixels of a picture made to be opened (a file read, a new picture, a paste),
// so that no second whole copy is made; the picture is left empty.
int CreatePictureDocument(CPicture&& picture);
int OpenAnyFile(const std::string& path, bool addToRecent);
int OpenCompositionFile(const std::string& path, bool quiet, bool addToRecent);
int OpenSpriteFile(const std::string& path, bool quiet, bool addToRecent);
// 1 composition, 2 sprite, 0 picture (out holds the object), -1 nothing.
struct LoadedFile {
  int kind = -1;
  std::unique_ptr<CComposition> composition;
  std::unique_ptr<CSprite> sprite;
  std::unique_ptr<CPicture> picture;
  bool cancelled = false;  // a loader module answered -1, or the progress table asked to stop
};
// Touches no state of the file layer: workers call it with their own progress table (null: the program's
// loading table, which Escape stops, shown busy with "Loading "<name>"..."). A table that asks to stop ends
// the whole load, which is then cancelled.
LoadedFile LoadAnyFile(const std::string& path, bool quiet, const ProgressOps* progress = nullptr);
// A flat picture of any file (a composition rendered whole, with the table asked between bands of rows); null
// when nothing reads it or the table asks to stop.
std::unique_ptr<CPicture> LoadFileAsPicture(const std::string& path, bool quiet, const ProgressOps* progress = nullptr);
// File Open: 1 opened what was chosen, 0 nothing chosen, -1 cancelled.
int LoadFilesWithDialog(bool addToRecent);
// The same with a filter of its own ("desc|pattern|...||"; empty: every loader's).
int LoadFilesWithFilter(const std::string& filter, const char* defaultExtension, bool addToRecent);
// Insert: fills the insert lists; 1, 0 nothing chosen, -1 cancelled.
int LoadFilesForInsert(bool multiple);
int LoadCompositionsWithDialog(bool addToRecent);
// Sprite Load and Insert sprite: the sprite files chosen in the dialog. Load opens each as a document;
// insert reads each into `inserted` (files that cannot be read are reported and skipped). 1, or -1 when
// cancelled.
int LoadSpritesWithDialog(bool insert, bool addToRecent, std::vector<std::unique_ptr<CSprite>>* inserted);

// 1 written, 0 failed (the user is told), -1 cancelled.
int SavePictureAs(CPicture* picture, bool addToRecent);
// Whether the clipboard holds sprites, a device-independent bitmap or a bitmap: what Paste takes.
bool ClipboardOffersPaste();
// Paste as new image: the clipboard's sprites, drawn together over the background colour, or its picture
// in the format, open as a new picture document. 1 when a document was made, 0 when the clipboard held
// nothing usable or its picture is larger than the memory the machine has available (the user is told).
int PasteAsNewDocument(bool emptyAfter, platform::ClipboardFormat format);
// Tells the user that the file could not be written ("Cannot save file ...").
void ReportCannotSave(const std::string& path);
int SaveCompositionAs(CComposition* composition, bool addToRecent);
int SaveSpriteAs(CSprite* sprite, bool addToRecent);

// Orders the corners and clamps them to the picture; 0 (unchanged) when the rectangle lies wholly outside.
int ClampRectToPicture(const CPicture* picture, int* x0, int* y0, int* x1, int* y1);
