// The folder preferences of Postern: the list of folders holding plug-ins, each with the source name its
// filters show under (Apply rescans the database from exactly those folders), and the window that adds
// one folder.
#pragma once

#include <string>

#include "modframe/module_dialog.h"

class PlugInDatabase;

enum PosternFoldersId {
  kFoldersList = 1037,
  kFoldersAdd = 1003,
  kFoldersRemove = 1006,
  kFoldersAutoFind = 1010,
  kFoldersApply = 1000,
  kFoldersCancel = 1002,
  kFoldersClose = 1001,
  kFoldersHelpButton = 1007,
  kFoldersHelp = 1015,
};

enum PosternAddFolderId {
  kAddFolderName = 1039,
  kAddFolderPath = 1040,
  kAddFolderTree = 1009,
  kAddFolderOk = 1043,
  kAddFolderCancel = 1002,
  kAddFolderClose = 1001,
  kAddFolderHelpButton = 1007,
  kAddFolderHelp = 1015,
};

class CPosternDirectoriesDlg : public CModuleDialog {
 public:
  explicit CPosternDirectoriesDlg(PlugInDatabase* database);
  // Appends a row; the columns follow their content.
  void AddRow(const std::string& name, const std::string& path);

 protected:
  void OnInitDialog() override;
  void OnCommand(int id) override;
  // Apply: the database is rescanned from the listed folders.
  void OnOk() override;

 private:
  PlugInDatabase* database_;
};

class CPosternAddDirectoryDlg : public CModuleDialog {
 public:
  CPosternAddDirectoryDlg();
  const std::string& Name() const { return name_; }
  const std::string& Path() const { return path_; }

 protected:
  void OnInitDialog() override;
  void OnOk() override;

 private:
  std::string name_;
  std::string path_;
};
