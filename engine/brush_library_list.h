// The host's brush libraries: the two built into the program ("Custom" and "Cornucopia") and the `.brs`
// libraries listed under `BrushLib\`, one flat list of all their brushes with the current one, each
// brush's thumbnail, and the single message record through which every brush procedure is called.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "include/brush_header.h"
#include "include/brush_message.h"
#include "picture/picture.h"
#include "platform/dynamic_library.h"

// One library: its module (none for a built-in one), its header, its brushes and their thumbnails.
struct BrushLibrary {
  std::unique_ptr<platform::DynamicLibrary> module;
  const BrushHeader* header = nullptr;
  std::vector<const BrushEntry*> entries;
  std::vector<std::unique_ptr<CPicture>> thumbnails;  // one per brush, null when the library has none
};

struct BrushLibraryList {
  // The two built-in libraries with their brushes, the message record, the Custom thumbnails drawn.
  BrushLibraryList();
  ~BrushLibraryList();
  BrushLibraryList(const BrushLibraryList&) = delete;
  BrushLibraryList& operator=(const BrushLibraryList&) = delete;

  // Every brush of every library, in load order; entries belong to the libraries' own tables.
  std::vector<const BrushEntry*> brushes;
  int32_t current = 0;
  std::vector<std::unique_ptr<BrushLibrary>> libraries;
  // The one message record; each sender sets only the fields of its code.
  BrushMessage message;

  // Loads the libraries listed under `BrushLib\`; 1 when the list then holds a brush, 0 when it holds
  // none or the list key is missing.
  int LoadFromRegistry();
  // Loads one `.brs` file: refused (0) when it cannot be loaded, lacks `ovxBrushHeaderBloc`, repeats a
  // library name or its init does not answer 1; the refused library is freed.
  int LoadLibraryFile(const std::string& path);
  // Appends the brush to the flat list and to its library, with its thumbnail. 1.
  int AddBrush(const BrushEntry* entry, int libraryIndex);
  // Makes the brush current and hands its id to the message record; an index outside the list does nothing.
  void SelectBrush(int index);
  // Calls each library's exit and frees it with its thumbnails; the lists are then empty.
  void FreeAll();

  const BrushEntry* Current() const;
  // The brush's thumbnail, or null.
  const CPicture* Thumbnail(int index) const;
  // The library that holds the brush, or null.
  const BrushLibrary* LibraryOf(int index) const;
  // Hands the message to the current brush's procedure; its answer (1 handled), or 0 without a brush.
  int CallCurrent();
  // Sends a code that carries only the active document's working and document pictures (begin and end of
  // a stroke).
  int SendStrokeCode(int32_t code);
  // Sends one segment message for the active document, with the rectangle the segment touches widened by
  // half the current paint brush on each side.
  int SendSegment(int x1, int y1, int x2, int y2, int painting);
};

// The process's brush library list.
BrushLibraryList& GetBrushLibraryList();

// A "TGA" picture of an add-on's resource table, or of the program's own pictures for a null module;
// null when it has none of that id or its data are damaged.
std::unique_ptr<CPicture> LoadTgaResource(platform::DynamicLibrary* module, int id);
// The program's own pictures: the main program installs the reader of its embedded resources.
void SetProgramTgaLoader(std::unique_ptr<CPicture> (*loader)(int id));

// The built-in brushes' procedures. CustomBrushProc: 50 stores the settings, 54 sets the size and
// fuzziness from the brush id, 55 and 56 paint with the current tool's stamp rule and line routine, 59
// draws the brush preview. Always 1.
int CustomBrushProc(BrushMessage* message);
