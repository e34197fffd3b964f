// The scanner source manager the main program loads at run time: its one entry point and the records
// that cross it. The manager opens image sources (scanners), shows their own user interface, and hands
// each scanned image over as a packed device-independent bitmap. Events of an enabled source reach the
// program's main window; the program passes every event back through the manager, which tells whether
// it was the source's and what it means.
#ifndef ORVEX_INCLUDE_OVX_TWAIN_H
#define ORVEX_INCLUDE_OVX_TWAIN_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// File name of the source manager in the program's folder, and the name of its entry point.
#define OVX_TWAIN_MANAGER_FILE "twain_32.so"
#define OVX_TWAIN_ENTRY_NAME "DSM_Entry"

// Data groups.
enum { kTwainGroupControl = 1, kTwainGroupImage = 2 };

// Data argument types: what the data pointer of a call points to.
enum {
  kTwainDatParent = 1,          // the parent window (a QWidget*), or null
  kTwainDatIdentity = 2,        // TwainIdentity
  kTwainDatUserInterface = 3,   // TwainUserInterface
  kTwainDatEvent = 4,           // TwainEvent
  kTwainDatPendingXfers = 5,    // TwainPendingXfers
  kTwainDatImageNativeXfer = 6, // TwainNativeImage
  kTwainDatStatusText = 7,      // TwainStatusText: why the last call failed
};

// Messages.
enum {
  kTwainMsgNull = 0,
  kTwainMsgOpenManager = 1,
  kTwainMsgCloseManager = 2,
  kTwainMsgGetDefault = 3,
  kTwainMsgUserSelect = 4,
  kTwainMsgOpenSource = 5,
  kTwainMsgCloseSource = 6,
  kTwainMsgEnableSource = 7,
  kTwainMsgDisableSource = 8,
  kTwainMsgProcessEvent = 9,
  kTwainMsgGet = 10,
  kTwainMsgEndXfer = 11,
  kTwainMsgReset = 12,
  // Answers carried in TwainEvent::answer.
  kTwainMsgXferReady = 20,
  kTwainMsgCloseRequest = 21,
};

// Return codes.
enum {
  kTwainSuccess = 0,
  kTwainFailure = 1,
  kTwainCancel = 2,
  kTwainXferDone = 3,
  kTwainSourceEvent = 4,
  kTwainNotSourceEvent = 5,
};

typedef struct TwainVersion {
  uint16_t majorNumber;
  uint16_t minorNumber;
  uint16_t language;
  uint16_t country;
  char info[34];
} TwainVersion;

// The identity of the program or of a source. A source's product name is the scanner's device name.
typedef struct TwainIdentity {
  uint32_t id;
  TwainVersion version;
  uint16_t protocolMajor;
  uint16_t protocolMinor;
  uint32_t supportedGroups;
  char manufacturer[34];
  char productFamily[34];
  char productName[34];
} TwainIdentity;

typedef struct TwainUserInterface {
  uint16_t showInterface;
  uint16_t modal;
  void* parent;  // QWidget* that receives the source's events
} TwainUserInterface;

typedef struct TwainPendingXfers {
  uint16_t count;
  uint32_t reserved;
} TwainPendingXfers;

// An event of the program's main window (a QEvent*), and what the source made of it.
typedef struct TwainEvent {
  void* message;
  uint16_t answer;
} TwainEvent;

// A transferred image: a heap block (malloc) holding a packed 24-bit device-independent bitmap (40-byte
// header, bottom-up rows padded to 4 bytes); the receiver frees it with free().
typedef struct TwainNativeImage {
  uint8_t* block;
  size_t size;
} TwainNativeImage;

typedef struct TwainStatusText {
  char text[256];
} TwainStatusText;

// origin: the program's identity; destination: the source's identity, or null for the manager itself.
typedef uint16_t (*TwainEntryProc)(TwainIdentity* origin, TwainIdentity* destination, uint32_t group, uint16_t dat,
                                   uint16_t msg, void* data);

#ifdef __cplusplus
}
static_assert(sizeof(TwainVersion) == 42, "TwainVersion keeps its packed text");
#endif

#endif
