// Background picture loader: reads one picture file on a worker thread and hands the result to its owner.
//
// Only one loader runs at a time. The owner cancels the running one before it starts the next, and stops
// loading when it closes; a cancelled or stopped loader frees what it read and delivers nothing.
#pragma once

#include <functional>
#include <string>

#include "include/progress_ops.h"

class CPicture;

class CLoadPictureThread {
 public:
  // Reads a file into a new picture (null on failure); `quiet` suppresses messages.
  using LoaderFn = std::function<CPicture*(const std::string& path, const ProgressOps* progress, int quiet)>;
  // Receives the picture (or null) and the path on the loader thread; takes ownership of the picture.
  using DeliveryFn = std::function<void(CPicture* picture, const std::string& path)>;

  // Makes a loader the current one (clearing the cancel flag) and starts its thread at normal priority. The
  // thread owns the loader and ends it when done.
  static void Start(const std::string& path, LoaderFn loader, DeliveryFn delivery, const ProgressOps* progress);
  // Makes the running loader give up (a newer request is coming); the next Start clears the flag.
  static void Cancel();
  static void ClearCancel();
  // Makes every loader give up for good (the owner is closing).
  static void StopLoading();
  // Lets loaders run again after StopLoading (a new owner opens).
  static void AllowLoading();
  // Waits until no loader runs.
  static void WaitUntilIdle();
  static bool IsLoading();

  // The loading step; its result is the thread's exit code (0 when nothing was attempted).
  int Run();

 private:
  CLoadPictureThread(const std::string& path, LoaderFn loader, DeliveryFn delivery, const ProgressOps* progress);

  std::string path_;
  LoaderFn loader_;
  DeliveryFn delivery_;
};
