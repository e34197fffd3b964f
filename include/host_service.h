// The host service function through which extension modules and brush libraries reach back into the host
// (open documents and their pictures, colours, resize, new documents, undo, save, load, free), and the
// table of the host's service functions. The index and the answer are pointer-wide: id 2002 passes a
// picture, and most answers are pictures, documents or functions.
#ifndef ORVEX_INCLUDE_HOST_SERVICE_H
#define ORVEX_INCLUDE_HOST_SERVICE_H

#include <stddef.h>
#include <stdint.h>

#include "include/progress_ops.h"

#ifdef __cplusplus
class CPicture;
class CSprite;
extern "C" {
#else
typedef struct CPicture CPicture;
typedef struct CSprite CSprite;
#endif

// Threads: the service function and every function of the table may be called only from the thread the
// host called the module or brush on (its user-interface thread); called from any other thread, such as
// a module's preview worker, they do nothing and answer 0 (null), except freePicture, which frees
// from any thread.
typedef intptr_t (*HostServiceProc)(uint32_t id, uintptr_t index);

// Service ids; any other id answers 0.
enum {
  kServiceDocumentCount = 100,
  kServiceDocumentPicture = 101,      // index: the open document
  kServiceDocumentComposition = 102,  // index: the open document
  kServiceDisplayForeColor = 103,     // pointer to 3 bytes blue, green, red
  kServiceDisplayBackColor = 104,
  kServiceForeColor = 105,
  kServiceBackColor = 106,
  kServiceActiveComposition = 1000,
  kServiceActiveSprite = 1001,
  kServiceActivePicture = 1002,
  kServiceActiveSelection = 1003,
  kServiceTable = 1500,  // pointer to the HostServiceTable
  kServiceResizePicture = 2000,
  kServiceResizeSprite = 2001,
  kServiceOpenAsDocument = 2002,  // index: the CPicture to open as a new untitled document
  kServicePushSpriteUndo = 2003,
  kServiceBmpFileDialog = 2004,
  kServiceLoadPicture = 2005,
  kServiceFreePicture = 2006,
  kServiceOpenPictureFile = 2007,
  kServiceSavePictureAs = 2008
};

// Path buffers of the services hold kOvxPathBufferSize bytes (include/path_buffer.h).
typedef int (*ServiceResizePictureProc)(CPicture* picture, int width, int height, int mode, int show);
typedef int (*ServiceResizeSpriteProc)(CSprite* sprite, int width, int height, int mode);
typedef int (*ServicePushSpriteUndoProc)(CSprite* sprite);
typedef char** (*ServiceBmpFileDialogProc)(const char* folder, const char* file, const char* title, int multiple);
typedef CPicture* (*ServiceLoadPictureProc)(const char* path, int quiet, const ProgressOps* progress);
typedef int (*ServiceFreePictureProc)(CPicture* picture);
typedef int (*ServiceSavePictureAsProc)(const char* unused, char* pathBuffer, const char* unusedTitle,
                                        CPicture* picture);
typedef CPicture* (*ServiceOpenPictureFileProc)(const char* folder, char* pathBuffer, const char* title, int quiet,
                                                const ProgressOps* progress);

typedef struct HostServiceTable {
  uint32_t size;    // sizeof(HostServiceTable)
  uint32_t second;  // 12
  ServiceResizePictureProc resizePicture;
  ServiceResizeSpriteProc resizeSprite;
  ServicePushSpriteUndoProc pushSpriteUndo;
  ServiceBmpFileDialogProc bmpFileDialog;
  ServiceLoadPictureProc loadPicture;
  ServiceFreePictureProc freePicture;
  ServiceSavePictureAsProc savePictureAs;
  ServiceOpenPictureFileProc openPictureFile;
} HostServiceTable;

#ifdef __cplusplus
}

static_assert(offsetof(HostServiceTable, resizePicture) == 8, "HostServiceTable layout");
static_assert(offsetof(HostServiceTable, openPictureFile) == 64, "HostServiceTable layout");
static_assert(sizeof(HostServiceTable) == 72, "HostServiceTable layout");
#endif

#endif
