/*
 * Drives one plug-in run from the loading of its library to the merge of its result.
 * RunPlugInFilter fills the run context and makes a copy of the work picture; CallFilterSelectors
 * then calls the selectors, and AdvanceState moves tiles between the two pictures and the buffers
 * the plug-in sees. The plug-in reads from the work picture and writes to the copy, so the work
 * picture stays untouched until the merge. The callbacks get no context argument and find their
 * state in gRun and RunContext(), which is why both must be set up before the first selector and
 * why runs cannot overlap.
 */
#include "modules/postern/filter_run.h"

#include <QApplication>
#include <QWidget>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "modules/postern/host_suites.h"
#include "modules/postern/plugin_database.h"
#include "picture/picture.h"
#include "picture/selection.h"

namespace {

// Borrowed, not owned; used when the run context names no parent.
QWidget* gHostMainWindow = nullptr;

// The buffers come from malloc and calloc, so they must go back through free and not through
// delete.
struct FreeBlock {
  void operator()(uint8_t* block) const { std::free(block); }
};
using Block = std::unique_ptr<uint8_t, FreeBlock>;

// What one run keeps between the plug-in's calls.
struct RunState {
  // Owned by CallFilterSelectors and null outside a run, which is how AdvanceState knows there is
  // nothing to serve.
  PsFilterRecord* record = nullptr;
  Block input, output, mask;
  // Rectangle and planes of the output buffer now in the plug-in's hands. They are kept apart from
  // the record because the plug-in puts its next request there before this buffer is written back.
  PsRect outputRect{};
  int outputFirst = 0, outputLast = 0;
  // Cleared by the first abort or progress callback of a run; the selector loop also reads it.
  bool noCallYet = true;
  // Set when the first callback was the abort routine. That routine then drives the progress
  // display, and ProgressRoutine only keeps the percentage up to date.
  bool abortCameFirst = false;
  int percentage = 0;
  // The record's platformData holds the address of this field, so it has to live as long as the
  // run.
  QWidget* parentWindow = nullptr;
};
RunState gRun;
long gProgressCalls = 0;  // for the module's lifetime

// A rectangle of zero width or zero height (all zeros among them) is empty.
bool IsEmptyRect(const PsRect& rect) { return rect.left == rect.right || rect.top == rect.bottom; }

// A rectangle given with its edges reversed stands for the one with them swapped; swaps them in place.
void OrderEdges(PsRect* rect) {
  if (rect->left > rect->right) std::swap(rect->left, rect->right);
  if (rect->top > rect->bottom) std::swap(rect->top, rect->bottom);
}

// Planes 0 red, 1 green, 2 blue and 3 alpha exist; a range reaching beyond them, or an empty one, is
// refused, so that the buffer and the bytes the plug-in is told describe one layout.
bool PlaneRangeFits(int first, int last) { return first >= 0 && first <= last && last <= 3; }

// Clamps the rectangle, its edges in order, to the picture in place; false when nothing of it is left.
bool ClampToPicture(PsRect* rect, int width, int height) {
  // The casts lose nothing: the result is the old edge, 0, or a limit smaller than the old edge. A
  // rectangle from 120 to 150 on a picture 100 wide becomes 100 to 100 and so counts as empty.
  rect->left = static_cast<int16_t>(std::clamp<int>(rect->left, 0, width));
  rect->right = static_cast<int16_t>(std::clamp<int>(rect->right, 0, width));
  rect->top = static_cast<int16_t>(std::clamp<int>(rect->top, 0, height));
  rect->bottom = static_cast<int16_t>(std::clamp<int>(rect->bottom, 0, height));
  return !IsEmptyRect(*rect);
}

// Rates are 16.16 and only their whole part is used: 0x28000 (2.5) gives 2. Anything below 1.0,
// zero and negative values included, gives 1, so a step is never zero.
int Step(PsFixed rate) { return rate > 0xFFFF ? rate >> 16 : 1; }

QWidget* ParentWindow() {
  if (RunContext().parent != nullptr) return RunContext().parent;
  return gHostMainWindow != nullptr ? gHostMainWindow : QApplication::activeWindow();
}

void RepaintParent() {
  if (QWidget* window = ParentWindow()) window->repaint();
}

void ShowApplying() {
  const PlugInRunContext& run = RunContext();
  if (run.progress == nullptr || run.progress->Text == nullptr || run.entry == nullptr) return;
  const std::string text = "Applying \"" + run.entry->name + "\"...";
  run.progress->Text(text.c_str(), "Brelix Postern");
}

// Answers 1 once the user has cancelled, which the progress Step reports by returning 0. The flag
// stays set until the next RunPlugInFilter. The selector loop does not test it, so it is the
// plug-in that has to act on the answer.
uint8_t AbortRoutine() {
  if (gRun.noCallYet) {
    gRun.noCallYet = false;
    gRun.abortCameFirst = true;
    RepaintParent();
  }
  const PlugInRunContext& run = RunContext();
  if (run.progress != nullptr) {
    ShowApplying();
    if (run.progress->Step != nullptr && run.progress->Step(gRun.percentage) == 0) RunContext().abort = true;
  }
  return RunContext().abort ? 1 : 0;
}

void ProgressRoutine(int32_t done, int32_t total) {
  if (total == 0) return;
  if (gRun.noCallYet) {
    gRun.noCallYet = false;
    gRun.abortCameFirst = false;
    RepaintParent();
  }
  // Widened to 64 bits because done * 100 leaves the 32-bit range from 21474837 on. 150 of 600
  // gives 25.
  gRun.percentage = static_cast<int>(static_cast<int64_t>(done) * 100 / total);
  // Only each tenth call reaches the display; the percentage above is stored on every call, for
  // AbortRoutine to show.
  if (++gProgressCalls % 10 != 0) return;
  if (gRun.abortCameFirst) return;
  const PlugInRunContext& run = RunContext();
  if (run.progress == nullptr) return;
  ShowApplying();
  if (run.progress->Step != nullptr && run.progress->Step(gRun.percentage) == 0) RunContext().abort = true;
}

void NothingHost(int16_t, intptr_t*) {}
void NothingEvent(void*) {}

// The display's dots per inch as 16.16.
PsFixed DisplayResolution(bool horizontal) {
  // Without a window 96 dpi is assumed, which is 0x600000 in 16.16.
  QWidget* window = ParentWindow();
  const int dpi = window != nullptr ? (horizontal ? window->logicalDpiX() : window->logicalDpiY()) : 96;
  return dpi << 16;
}

void FillRecord(PsFilterRecord& record, const PlugInRunContext& run) {
  // Fields not set below stay zero or null. The input and output rectangles thus start empty, and
  // the selector loop does not run unless the plug-in asks for a tile.
  std::memset(&record, 0, sizeof record);
  const CPicture* picture = run.work;
  const int16_t height = picture != nullptr ? static_cast<int16_t>(picture->GetHeight()) : 0;
  const int16_t width = picture != nullptr ? static_cast<int16_t>(picture->GetWidth()) : 0;
  record.serialNumber = run.serialNumber;
  record.abortProc = AbortRoutine;
  record.progressProc = ProgressRoutine;
  record.imageSize = {height, width};
  record.planes = run.alpha ? 4 : 3;
  record.filterRect = {0, 0, height, width};
  for (int c = 0; c < 3; ++c) {  // the colours come blue, green, red
    const uint8_t back = run.background != nullptr ? run.background[2 - c] : 0;
    const uint8_t fore = run.foreground != nullptr ? run.foreground[2 - c] : 0;
    // Widened to 16 bits by a shift: 200 becomes 51200 and 255 becomes 65280, not 65535.
    record.background[c] = static_cast<uint16_t>(back << 8);
    record.foreground[c] = static_cast<uint16_t>(fore << 8);
    record.backColor[c] = back;
    record.foreColor[c] = fore;
  }
  record.backColor[3] = record.foreColor[3] = 255;
  record.maxSpace = 0x40000000;
  record.haveMask = run.selection != nullptr ? 1 : 0;
  // Tells the plug-in that the host applies the selection. If it sets this to 0,
  // CallFilterSelectors drops the selection before the merge.
  record.autoMask = 1;
  record.hostSignature = PS_FOURCC('8', 'B', 'I', 'M');
  record.hostProc = NothingHost;
  record.imageMode = 3;
  record.imageHRes = DisplayResolution(true);
  record.imageVRes = DisplayResolution(false);
  record.wholeSize = {height, width};
  const PsFixed monitor[10] = {117964, 40960, 22282, 18350, 38993, 10158, 4587, 20493, 21561, 32768};
  std::memcpy(record.monitor, monitor, sizeof monitor);
  gRun.parentWindow = ParentWindow();
  record.platformData = &gRun.parentWindow;
  record.processEvent = NothingEvent;
  record.supportsDummyPlanes = 1;
  record.supportsAlternateLayouts = 1;
  // 1 is neither selection nor alpha, 2 selection only, 4 alpha only, 5 both.
  record.filterCase = static_cast<int16_t>(run.selection != nullptr ? (run.alpha ? 5 : 2) : (run.alpha ? 4 : 1));
  record.dummyPlaneValue = -1;
  record.advanceState = AdvanceState;
  record.supportsAbsolute = 1;
  record.supportsPadding = 1;
  record.samplingSupport = 1;
  record.inTransparencyPlanes = record.outTransparencyPlanes = run.alpha ? 1 : 0;
  record.inNonLayerPlanes = record.outNonLayerPlanes = record.absNonLayerPlanes = 3;
  const PsTile tile{height, width, {0, 0}};
  record.inTile = record.absTile = record.outTile = record.maskTile = tile;
  FillHostSuites(record);
}

// Loads the library by its absolute path and finds the entry point (the entry's name, else
// "ENTRYPROC"); null handle when either fails.
void* LoadPlugInLibrary(const PlugInEntry& entry, PsFilterEntry* function) {
  // RTLD_NOW makes a library with unresolved symbols fail here and not in the middle of a run;
  // RTLD_LOCAL keeps its symbols out of the lookups of libraries loaded later.
  void* library = ::dlopen(entry.path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return nullptr;
  void* symbol = entry.entryPoint.empty() ? nullptr : ::dlsym(library, entry.entryPoint.c_str());
  if (symbol == nullptr) symbol = ::dlsym(library, "ENTRYPROC");
  if (symbol == nullptr) {
    ::dlclose(library);
    return nullptr;
  }
  *function = reinterpret_cast<PsFilterEntry>(symbol);
  return library;
}

// The result starts at 0, so a plug-in that writes none has accepted the call. The same data word
// goes to every selector of a run, which lets the plug-in keep a value of its own between calls.
bool CallSelector(PsFilterEntry function, int16_t selector, intptr_t* data) {
  int16_t result = 0;
  function(selector, gRun.record, data, &result);
  return result == 0;
}

// True for a tile that starts at or beyond the right edge and reaches the last row: on a picture
// of 100 by 80, left 128 with bottom 128.
bool PastTheEnd(const PsRect& rect, int width, int height) { return rect.left >= width && rect.bottom >= height; }

}  // namespace

PlugInRunContext& RunContext() {
  // Lives for the whole program. A run clears what it borrowed, while parent, pickColor and
  // interpolation keep their values.
  static PlugInRunContext context;
  return context;
}

void SetHostMainWindow(QWidget* window) { gHostMainWindow = window; }

PsFilterRecord* CurrentFilterRecord() { return gRun.record; }

// Buffer bytes are interleaved by pixel without row padding. When reading, the caller owns the new
// block and must release it with free; when writing, the buffer stays the caller's and is only
// handed back. For writing, the rectangle and planes must be those the buffer was made with, or
// the cells land on the wrong pixels.
uint8_t* ExchangePlanes(CPicture* picture, PsRect* rect, int first, int last, PsFixed rate, uint8_t fill, uint8_t* buffer) {
  if (picture == nullptr || IsEmptyRect(*rect)) return nullptr;
  OrderEdges(rect);
  const int width = picture->GetWidth();
  const int height = picture->GetHeight();
  // A rectangle wholly beyond the bottom right corner is zeroed in place, so that the selector
  // loop sees an empty request.
  if (rect->left >= width && rect->top >= height) {
    *rect = {};
    return nullptr;
  }
  if (!ClampToPicture(rect, width, height) || !PlaneRangeFits(first, last)) return nullptr;
  const int planes = last - first + 1;
  // Ten columns of planes 0 to 2 take 30 bytes a row.
  const size_t rowBytes = static_cast<size_t>(rect->right - rect->left) * planes;
  const size_t rows = static_cast<size_t>(rect->bottom - rect->top);
  const bool reading = buffer == nullptr;
  if (reading) {
    buffer = static_cast<uint8_t*>(std::malloc(rowBytes * rows));
    if (buffer == nullptr) return nullptr;
    // The fill shows wherever the copy below skips a cell: a sample outside the picture, or alpha
    // when there is none.
    std::memset(buffer, fill, rowBytes * rows);
  }
  const int step = Step(rate);
  const bool alpha = picture->HasAlpha();
  // Picture bytes of each plane: red, green, blue are the row's bytes 2, 1, 0; alpha its own plane.
  const int planeByte[3] = {2, 1, 0};
  for (size_t row = 0; row < rows; ++row) {
    // The rectangle counts samples, not pixels: at step 2, column 10 reads x = 20. On a picture
    // 100 wide, columns 50 to 99 then fall outside and keep the fill.
    const int y = (rect->top + static_cast<int>(row)) * step;
    if (y < 0 || y >= height) continue;
    uint8_t* pixels = picture->GetRow(y);
    uint8_t* alphaRow = alpha ? picture->GetAlphaRow(y) : nullptr;
    uint8_t* cell = buffer + row * rowBytes;
    // The cell moves on in the loop header, so that a skipped column still takes up its place in
    // the buffer.
    for (int column = rect->left; column < rect->right; ++column, cell += planes) {
      const int x = column * step;
      if (x < 0 || x >= width) continue;
      for (int plane = first; plane <= last; ++plane) {
        // Plane 0 of pixel 4 is byte 3 * 4 + 2 = 14 of the row; alpha has one byte per pixel in a
        // row of its own.
        uint8_t* at = plane < 3 ? pixels + 3 * x + planeByte[plane] : (alphaRow != nullptr ? alphaRow + x : nullptr);
        if (at == nullptr) continue;  // no alpha plane: the buffer keeps its fill there
        if (reading)
          cell[plane - first] = *at;
        else
          *at = cell[plane - first];
      }
    }
  }
  return buffer;
}

// Called by the selector loop before each continue call and, through the record, by the plug-in
// itself. It replaces the buffers of the previous step, so data pointers taken from the record
// before the call are no longer valid after it.
int16_t AdvanceState() {
  PsFilterRecord* record = gRun.record;
  if (record == nullptr) return kPsMemoryFull;
  PlugInRunContext& run = RunContext();
  gRun.mask.reset();
  record->maskData = nullptr;
  OrderEdges(&record->maskRect);
  if (!IsEmptyRect(record->maskRect) && run.selection != nullptr && run.work != nullptr &&
      ClampToPicture(&record->maskRect, run.work->GetWidth(), run.work->GetHeight())) {
    const PsRect& rect = record->maskRect;
    const size_t width = static_cast<size_t>(rect.right - rect.left);
    const size_t rows = static_cast<size_t>(rect.bottom - rect.top);
    gRun.mask.reset(static_cast<uint8_t*>(std::calloc(width * rows, 1)));
    if (gRun.mask) {
      // The mask is sampled in the same way as the picture: 0 where the selection leaves the pixel
      // out, 255 where it is selected.
      const int step = Step(record->maskRate);
      for (size_t row = 0; row < rows; ++row)
        for (size_t column = 0; column < width; ++column)
          gRun.mask.get()[row * width + column] =
              run.selection->IsUnselected((rect.left + static_cast<int>(column)) * step, (rect.top + static_cast<int>(row)) * step)
                  ? 0
                  : 255;
      record->maskData = gRun.mask.get();
      record->maskRowBytes = static_cast<int32_t>(width);
    }
  }
  // The rectangle in the record is itself clamped, so the plug-in sees the size it really got.
  gRun.input.reset(ExchangePlanes(run.work, &record->inRect, record->inLoPlane, record->inHiPlane, record->inputRate,
                                  static_cast<uint8_t>(record->inputPadding), nullptr));
  // No input is not an error: the plug-in finds a null pointer and zero strides. A tile 64 wide
  // with planes 0 to 2 has 192 bytes a row, 3 a column and 1 a plane.
  if (gRun.input) {
    const int planes = record->inHiPlane - record->inLoPlane + 1;
    record->inData = gRun.input.get();
    record->inRowBytes = planes * (record->inRect.right - record->inRect.left);
    record->inColumnBytes = planes;
    record->inPlaneBytes = 1;
  } else {
    record->inData = nullptr;
    record->inRowBytes = record->inColumnBytes = record->inPlaneBytes = 0;
  }
  if (gRun.output) {  // the previous step's output goes back into the output picture
    // Must come before the next output tile is fetched below, or a tile overlapping this one would
    // start from stale pixels. The saved rectangle is used, since the record may already hold the
    // next request.
    ExchangePlanes(run.output, &gRun.outputRect, gRun.outputFirst, gRun.outputLast, 0x10000, 0, gRun.output.get());
    gRun.output.reset();
    record->outData = nullptr;
  }
  if (!IsEmptyRect(record->outRect) && record->outHiPlane >= record->outLoPlane) {
    gRun.output.reset(ExchangePlanes(run.output, &record->outRect, record->outLoPlane, record->outHiPlane, 0x10000,
                                     static_cast<uint8_t>(record->outputPadding), nullptr));
    // Null also comes back for a rectangle outside the picture or for planes beyond 3, not just
    // when memory runs out.
    if (!gRun.output) return kPsMemoryFull;  // the run ends: there is nowhere to put the output
    const int planes = record->outHiPlane - record->outLoPlane + 1;
    record->outData = gRun.output.get();
    record->outRowBytes = planes * (record->outRect.right - record->outRect.left);
    record->outColumnBytes = planes;
    record->outPlaneBytes = 1;
    // Saved only after ExchangePlanes has clamped it, because the buffer's rows follow the clamped
    // width.
    gRun.outputRect = record->outRect;
    gRun.outputFirst = record->outLoPlane;
    gRun.outputLast = record->outHiPlane;
  }
  return kPsNoError;
}

// The answer depends on the first three selectors alone: a plug-in that refuses a later continue
// call still yields true, and the output gathered so far is merged.
bool CallFilterSelectors(const PlugInEntry& entry) {
  PsFilterEntry function = nullptr;
  void* library = LoadPlugInLibrary(entry, &function);
  if (library == nullptr) return false;
  gRun.noCallYet = true;
  auto record = std::make_unique<PsFilterRecord>();
  // Published before the first selector, because AdvanceState and CurrentFilterRecord reach the
  // record through gRun.
  gRun.record = record.get();
  intptr_t data = 0;
  FillRecord(*record, RunContext());
  // The first refusal stops the chain, and then neither continue nor finish is called.
  bool done = CallSelector(function, kPsSelectorParameters, &data) && CallSelector(function, kPsSelectorPrepare, &data) &&
              CallSelector(function, kPsSelectorStart, &data);
  if (done) {
    const int width = RunContext().work != nullptr ? RunContext().work->GetWidth() : 0;
    const int height = RunContext().work != nullptr ? RunContext().work->GetHeight() : 0;
    while (!IsEmptyRect(record->inRect) || !IsEmptyRect(record->outRect)) {
      if (AdvanceState() != kPsNoError || !CallSelector(function, kPsSelectorContinue, &data)) break;
      // Ends the loop for a plug-in that keeps moving its tile on without ever emptying its
      // rectangles, but only once it has made an abort or progress call.
      if (!gRun.noCallYet &&
          (PastTheEnd(record->inRect, width, height) || PastTheEnd(record->outRect, width, height)))
        break;
    }
    // The last continue call leaves its output in the buffer; this call writes it into the output
    // picture.
    AdvanceState();
    CallSelector(function, kPsSelectorFinish, &data);
  }
  if (record->autoMask == 0) RunContext().selection = nullptr;  // the plug-in did its own masking
  ReleaseHostHandle(record->parameters);  // the record of the next run starts without parameters
  gRun.input.reset();
  gRun.output.reset();
  gRun.mask.reset();
  // Cleared before the record is destroyed on return, so that no pointer to it stays behind.
  gRun.record = nullptr;
  ::dlclose(library);
  return done;
}

int RunPlugInFilter(const PlugInDatabase& database, const PlugInEntry* entry, CPicture* work, const ProgressOps* progress,
                    const uint8_t* foreground, const uint8_t* background, bool red, bool green, bool blue, bool alpha,
                    const CSelection* selection) {
  if (entry == nullptr || work == nullptr) return 0;
  const bool allChannels = red && green && blue;
  auto output = std::make_unique<CPicture>();
  // The output starts as a copy, so areas the plug-in does not write keep their pixels in the
  // merge.
  if (output->Copy(work) == 0) return 0;
  PlugInRunContext& run = RunContext();
  // The run borrows the caller's pictures, colours, progress and selection: none of them outlives it.
  const struct ForgetBorrowed {
    // Done in a destructor so that every return below clears the pointers.
    PlugInRunContext& run;
    ~ForgetBorrowed() {
      run.work = run.output = nullptr;
      run.foreground = run.background = nullptr;
      run.progress = nullptr;
      run.selection = nullptr;
      run.entry = nullptr;
    }
  } forget{run};
  run.work = work;
  run.output = output.get();
  run.foreground = foreground;
  run.background = background;
  run.progress = progress;
  run.selection = selection;
  // Alpha takes part only when it is asked for and the picture has an alpha plane.
  run.alpha = alpha && work->HasAlpha();
  run.abort = false;
  run.entry = entry;
  run.serialNumber = database.SerialNumber();
  run.interpolation = database.Interpolation();
  ShowApplying();
  if (progress != nullptr) {
    if (progress->SetRange != nullptr) progress->SetRange(0, 100);
    if (progress->Step != nullptr) progress->Step(0);
  }
  if (!CallFilterSelectors(*entry)) return 0;
  if (progress != nullptr && progress->Text != nullptr) progress->Text("Rebuilding Picture...", "Brelix Postern");
  // Taken from the context and not from the parameter, since the run may have dropped the
  // selection.
  const CSelection* mask = run.selection;
  const bool channels[3] = {blue, green, red};  // bytes 0, 1, 2 of a pixel
  const int width = work->GetWidth();
  const int height = work->GetHeight();
  if (allChannels && mask == nullptr) {
    work->Copy(output.get());
    return 1;
  }
  int yMin = 0, yMax = height - 1, xMin = 0, xMax = width - 1;
  // The selection's bounds are inclusive and are cut to the picture. If nothing is left, a minimum
  // exceeds its maximum, the loops do not run and the answer is still 1.
  if (mask != nullptr) {
    yMin = std::max(mask->YMin(), 0);
    yMax = std::min(mask->YMax(), height - 1);
    xMin = std::max(mask->XMin(), 0);
    xMax = std::min(mask->XMax(), width - 1);
  }
  if (progress != nullptr && progress->SetRange != nullptr) progress->SetRange(yMin, mask != nullptr ? yMax : height);
  const bool copyAlpha = run.alpha && output->HasAlpha() && work->HasAlpha();
  for (int y = yMin; y <= yMax; ++y) {
    // The answer of Step is ignored, so the merge, once begun, runs to its end.
    if (progress != nullptr && progress->Step != nullptr && y % 10 == 0) progress->Step(y);
    uint8_t* to = work->GetRow(y);
    const uint8_t* from = output->GetRow(y);
    for (int x = xMin; x <= xMax; ++x) {
      if (mask != nullptr && mask->IsUnselected(x, y)) continue;
      // A channel that is switched off keeps the work picture's byte.
      for (int c = 0; c < 3; ++c)
        if (channels[c]) to[3 * x + c] = from[3 * x + c];
      if (copyAlpha) work->GetAlphaRow(y)[x] = output->GetAlphaRow(y)[x];
    }
  }
  return 1;
}

void ShowPlugInAbout(const PlugInEntry& entry) {
  PsFilterEntry function = nullptr;
  void* library = LoadPlugInLibrary(entry, &function);
  if (library == nullptr) return;
  gRun.parentWindow = ParentWindow();
  QWidget** about = &gRun.parentWindow;  // the about record: one word pointing at the parent window
  intptr_t data = 0;
  int16_t result = 0;
  // The about call gets no filter record: the argument is the address of a pointer to the parent
  // window's field, cast to the record type. CallSelector is not used because it would pass
  // gRun.record.
  function(kPsSelectorAbout, reinterpret_cast<PsFilterRecord*>(&about), &data, &result);
  ::dlclose(library);
}
