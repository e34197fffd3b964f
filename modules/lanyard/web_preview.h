// The preview worker of the saver dialog: one thread at a time runs the export pipeline into memory on the
// dialog's work picture. The worker only computes; its progress and completion callbacks run on the worker
// thread and must hand their results to the dialog's thread themselves (queued).
#pragma once

#include "include/progress_ops.h"
#include "modules/lanyard/web_export_options.h"

class CPicture;

// Called on the worker thread with the caller's value, the exported picture and the encoded size (-1: failed
// or stopped).
using WebPreviewDone = void (*)(void* user, CPicture* picture, int result);

// Stops a running worker, then starts one on the picture with a copy of the options. A call made while a
// start is under way (from a callback) is ignored.
void StartWebPreview(CPicture* picture, const WebExportOptions& options, const ProgressOps* progress, void* user,
                     WebPreviewDone done);
// Asks the running worker to stop and waits for its thread to end; returns at once when none runs.
void StopWebPreview();
// The worker's step: 0 once a stop was asked, else the caller's step answer.
int WebPreviewStep(int position);
