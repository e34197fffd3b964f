// The host service function through which modules and brush libraries reach back into the host, and the
// table of service functions it hands out. What the services need of documents they ask through two
// small interfaces that the document code implements: one open picture document, and the document side
// of the host (the active document, the colours, opening, loading and saving pictures).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "include/host_service.h"

class CComposition;
class CModuleCommand;
class CPicture;
class CSelection;
class CSprite;

// An open picture document as the services see it. The documents are the open documents of the program
// (app/shell/document_list.h) that implement this interface, in the order they were opened.
class CServiceDocument {
 public:
  virtual ~CServiceDocument() = default;
  virtual CPicture* ServicePicture() = 0;
  virtual CComposition* ServiceComposition() = 0;
  virtual CSprite* ServiceCurrentSprite() = 0;
  virtual CSelection* ServiceSelection() = 0;
  virtual bool InCompositionMode() = 0;
  // The document's red, green and blue switches, which commands on its picture honour; a document
  // without switches has all three on.
  struct ChannelSwitches {
    bool red = true;
    bool green = true;
    bool blue = true;
  };
  virtual ChannelSwitches ServiceChannelSwitches() { return {}; }
  // Records the sprite in the composition history; false when the sprite is not one of the composition's,
  // or when the memory refused its copy (then said once).
  virtual bool PushSpriteUndo(CSprite* sprite) = 0;
  // The steps around a filter: display copy written back, whole-picture undo snapshot (false, said once,
  // when the memory refused it: the filter is not to run), display rebuilt, composition rendered again,
  // floating sprite drawn again over the new picture.
  virtual void CommitDisplay() = 0;
  virtual bool SaveUndo() = 0;
  // The snapshot SaveUndo took goes with the modified flag it set, for a change the memory refused before
  // it touched the picture.
  virtual void AbandonUndo() = 0;
  virtual void UpdateDisplay() = 0;
  virtual void RefreshComposition() = 0;
  virtual void RedrawFloatingSprite() = 0;
};

// The document side of the host.
class CDocumentHost {
 public:
  virtual ~CDocumentHost() = default;
  virtual CServiceDocument* ActiveDocument() = 0;
  // The current colours as the active document displays them after its channel switches (three bytes
  // blue, green, red). Without document code the services answer the chosen colours (app/shell/ui_state.h).
  virtual const uint8_t* DisplayForeColor() = 0;
  virtual const uint8_t* DisplayBackColor() = 0;
  // Opens a copy of the picture as a new untitled document; 1 when opened.
  virtual int OpenPictureAsDocument(CPicture* picture) = 0;
  // Any file the program opens (composition rendered, sprite, picture through the loaders), as a new
  // picture the caller owns; null on failure.
  virtual CPicture* LoadFileAsPicture(const std::string& path, bool quiet, const ProgressOps* progress) = 0;
  // The open dialog's filter text (one entry per loader and the suite's own files).
  virtual std::string OpenFilter() = 0;
  // Asks for a save path and the saver for it; empty when cancelled.
  virtual std::string AskPictureSavePath(CPicture* picture, CModuleCommand** saver) = 0;
  // Saves through the saver without a recent-list entry: 1 saved, 0 failed, -1 cancelled.
  virtual int SavePictureWithModule(CPicture* picture, const std::string& path, CModuleCommand* saver) = 0;
};

// Installs the document side (null: none; services that need it answer 0).
void SetDocumentHost(CDocumentHost* host);
CDocumentHost* DocumentHost();

// The open picture documents, in the order they were opened.
std::vector<CServiceDocument*> OpenServiceDocuments();

extern "C" intptr_t HostServiceProcedure(uint32_t id, uintptr_t index);
const HostServiceTable& HostServices();

int ServiceResizePicture(CPicture* picture, int width, int height, int mode, int show);
int ServiceResizeSprite(CSprite* sprite, int width, int height, int mode);
int ServicePushSpriteUndo(CSprite* sprite);
char** ServiceBmpFileDialog(const char* folder, const char* file, const char* title, int multiple);
CPicture* ServiceLoadPicture(const char* path, int quiet, const ProgressOps* progress);
int ServiceFreePicture(CPicture* picture);
int ServiceSavePictureAs(const char* unused, char* pathBuffer, const char* unusedTitle, CPicture* picture);
CPicture* ServiceOpenPictureFile(const char* folder, char* pathBuffer, const char* title, int quiet,
                                 const ProgressOps* progress);
