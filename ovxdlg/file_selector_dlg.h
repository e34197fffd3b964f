// The suite's file selector: a folder tree, the files of the chosen folder, a name field and a list of
// file types; open mode allows several files, save mode asks before overwriting.
#pragma once

#include <QString>

#include <cstdint>
#include <string>

#include "include/ovx_dialogs.h"
#include "ovxdlg/file_type_list.h"
#include "vyx/vyx_window.h"

class CFileListCtrl;
class CVyxDirTree;
class QComboBox;
class QLineEdit;

enum FileSelectorId {
  kFileName = 1207,
  kFileClose = 1206,
  kFileType = 1204,
  kFileTypeLabel = 1172,
  kFileNameLabel = 1171,
  kFileConfirm = 1202,
  kFileHelp = 1066,
  kFileCancel = 1130,
  kFileTree = 1002,
  kFileList = 1201,
};

enum FileSelectorEvent { kHookShowing = 0, kHookClosing = 1, kHookSelection = 2 };

class CFileSelectorDlg : public CVyxWindow {
 public:
  CFileSelectorDlg();

  // Runs the selector; the library's result array after a confirmation, null after Cancel or the close box.
  char** Run(const char* path, const char* defaultExtension, const char* title, const char* filter, int32_t flags,
             const int32_t* values, int32_t* out, FileSelectorHook hook);

  CFileListCtrl* List() const;
  CVyxDirTree* Tree() const;
  QLineEdit* NameField() const;
  QComboBox* TypeCombo() const;
  const FileTypeList& Types() const { return types_; }

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  bool OpenMode() const { return (flags_ & kFileSelectorOpen) != 0; }
  std::string Folder() const;
  void OnTypeChanged();
  void OnOpen();
  void OnSelectionChanged();
  void OnDoubleClick();
  void OnNameEnter();
  void TellHookClosing();
  void Close(int code);
  // The name field shows a name readably (bytes that are no UTF-8 as replacement characters) and keeps
  // its bytes: as long as the field shows that text, the name it stands for is those bytes; a name
  // typed over it is the typed text.
  void ShowName(const std::string& name);
  std::string FieldName() const;

  FileSelectorHook hook_ = nullptr;
  std::string path_;
  std::string defaultExtension_;
  QString title_;
  int32_t flags_ = 0;
  const int32_t* values_ = nullptr;
  int32_t* out_ = nullptr;
  FileTypeList types_;
  char** result_ = nullptr;
  std::string shownName_;
  QString shownText_;
};
