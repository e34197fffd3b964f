// CMainFrame: the program's main window. It carries the menus, the tool bar, the progress bar at the
// bottom, the workspace where documents open, the animated caption icon, and the frame-level commands
// (tool-window toggles, clipboard, full-screen edit). Closing it saves the settings and closes the
// documents; the user may still cancel at a document's question.
#pragma once

#include <QBasicTimer>
#include <QRect>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vyx/mdi_frame_wnd.h"

class CActivityWatch;
class CMDIClientWnd;
class CPrintingCommands;
class CProgramTwainClient;
class CProgressBar;
class CVyxToolBar;
class QAction;
class QMenu;

class QObject;

// Every command item among the object's children (a menu bar or a menu, with their submenus) takes its
// command's enabled and checked state.
void ApplyCommandStates(const QObject* menus);

// What the frame asks of the application that owns it: the recent files the File menu lists, and opening
// what is dropped on the window (a file, or a folder shown in the catalog).
struct MainFrameOwner {
  std::function<std::vector<std::string>()> recentFiles;
  std::function<bool(const std::string& path, bool addToRecent)> openFile;
  std::function<void(const std::string& folder)> openFolder;
};

class CMainFrame : public CVyxMDIFrameWnd {
 public:
  explicit CMainFrame(MainFrameOwner owner);
  ~CMainFrame() override;

  // Builds the window's parts; 0 when done, -1 when a part could not be made.
  int OnCreate();

  // The animation switch: the caption icon's cycle and the status area's animation. While it is on they
  // play as long as the user is at work: after a full turn of the icons without input they come to rest
  // on their first pictures, and the next click or key starts them again.
  void StartAnimation();
  void StopAnimation();
  bool IsAnimating() const { return animating_; }
  bool IsAnimationResting() const;
  int CaptionIcon() const { return captionIcon_; }

  // The status prompt of a command (its string cut at the first line feed) shown in the progress bar with
  // the command's picture; empty when the command has none.
  std::string GetMessageString(int id);

  // Shows the picture window's menu bar while a picture document is active, the main menu otherwise.
  void SyncMenuBar();
  bool ShowsPictureMenu() const { return pictureMenu_; }
  // Shows the menu bar the active document needs, then brings every menu item and tool-bar button in
  // line with its command's state.
  void UpdateCommandStates();
  // The same once the events in hand are handled. It also runs by itself after user input, a window of
  // the program shown or hidden, another document activated and the clipboard changing.
  void RequestCommandStates();
  // The menu item of a command, or null.
  QAction* ActionFor(int id) const;
  CVyxToolBar* ToolBar() const { return toolBar_; }
  CProgressBar* ProgressBar() const { return progressBar_; }
  bool IsFullScreenEdit() const { return fullScreen_; }

  // The caption's channel buttons (red, green, blue, alpha, composition) show while the active child
  // frame is maximised.
  void UpdateCaptionButtons();
  void SetChannelButtons(const int flags[5]);

  // Called when the window is really destroyed (not when closing begins), for what lives as long as it:
  // the add-on module records among them.
  void SetOnDestroyed(std::function<void()> action) { onDestroyed_ = std::move(action); }
  // Called with true when closing begins, and with false when a document's question cancels it.
  void SetOnClosing(std::function<void(bool closing)> action) { onClosing_ = std::move(action); }
  // Opens dropped files; folders go to the catalog.
  void OpenDroppedPaths(const std::vector<std::string>& paths);

 protected:
  bool OnCommand(int id) override;
  // The scanner's events reach its client before anything else.
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildMenus();
  // The items' and buttons' states alone: what an opening menu asks for (its bar must stay as it is).
  void UpdateItemStates();
  // The recent files, numbered, above Exit.
  void ListRecentFiles(QMenu* file);
  void BuildToolBar();
  void RegisterFrameCommands();
  void ToggleDrawingTools();
  void ToggleFullScreenEdit();
  void TickCaptionIcon();
  // Input keeps the animations playing (or starts them again) for another full turn.
  void WakeAnimation();

  MainFrameOwner owner_;
  std::unique_ptr<CProgramTwainClient> twain_;
  std::unique_ptr<CPrintingCommands> printing_;
  CMDIClientWnd* workspacePainter_ = nullptr;
  CProgressBar* progressBar_ = nullptr;
  CVyxToolBar* toolBar_ = nullptr;
  CActivityWatch* activity_ = nullptr;
  QBasicTimer animationTimer_;
  bool animating_ = false;
  bool ticking_ = false;
  int captionIcon_ = 29;
  int quietTicks_ = 0;
  bool fullScreen_ = false;
  bool pictureMenu_ = false;
  QRect savedGeometry_;
  std::function<void()> onDestroyed_;
  std::function<void(bool closing)> onClosing_;
};

// The main frame from its creation until it is destroyed; null otherwise.
CMainFrame* MainFrame();
