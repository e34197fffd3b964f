// The filter plug-in interface that Postern hosts: the filter record, the host's callback suites, the
// selectors and the entry point of a `.8bf` plug-in, and the resource section a plug-in carries its
// property lists in. Integers keep their widths; every routine, suite, buffer, handle and data word is
// pointer-sized; each gap in the record is a named reserved field of the gap's width.
#ifndef ORVEX_INCLUDE_PS_FILTER_H
#define ORVEX_INCLUDE_PS_FILTER_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Selectors of the entry point.
enum {
  kPsSelectorAbout = 0,
  kPsSelectorParameters = 1,
  kPsSelectorPrepare = 2,
  kPsSelectorStart = 3,
  kPsSelectorContinue = 4,
  kPsSelectorFinish = 5,
};

// Results of the suites' routines.
enum { kPsNoError = 0, kPsMemoryFull = -108, kPsColorUnsupported = -30800 };

typedef int32_t PsFixed;  // 16.16
typedef void* PsHandle;
typedef void* PsBufferId;

typedef struct PsRect {
  int16_t top, left, bottom, right;
} PsRect;

typedef struct PsPoint {
  int16_t v, h;
} PsPoint;

typedef struct PsLongRect {
  int32_t top, left, bottom, right;
} PsLongRect;

typedef struct PsTile {
  int16_t height, width;
  PsPoint origin;
} PsTile;

// A plane of pixels a plug-in hands to the interpolation routines.
typedef struct PsImagePlane {
  void* data;
  PsRect bounds;
  int32_t rowBytes;
  int32_t columnBytes;
} PsImagePlane;

// Pixels a plug-in asks the host to display.
typedef struct PsPixelMap {
  int32_t version;
  PsLongRect bounds;
  int32_t imageMode;
  int32_t rowBytes;
  int32_t columnBytes;
  int32_t planeBytes;
  void* baseAddress;
} PsPixelMap;

// Colour spaces and selectors of the colour services.
enum { kPsSpaceChosen = -1, kPsSpaceRgb = 0, kPsSpaceHsb = 1, kPsSpaceCmyk = 2, kPsSpaceLab = 3, kPsSpaceGray = 4,
       kPsSpaceHsl = 5, kPsSpaceXyz = 6 };
enum { kPsColorChoose = 0, kPsColorConvert = 1, kPsColorSamplePoint = 2, kPsColorSpecial = 3 };

typedef struct PsColorServicesInfo {
  int32_t reserved0;
  int16_t selector;
  int16_t sourceSpace;
  int16_t resultSpace;
  uint8_t reserved1[10];
  uint16_t components[4];
  uint8_t reserved2[4];
  void* selectorParameter;  // a PsPoint* for the sample point, a number for the special colour
} PsColorServicesInfo;

// Routines of the record. The parameter lists of the host routine, the event routine and the channel
// ports are not given by the interface: this header fixes them.
typedef uint8_t (*PsAbortProc)(void);
typedef void (*PsProgressProc)(int32_t done, int32_t total);
typedef int16_t (*PsAdvanceStateProc)(void);
typedef void (*PsHostProc)(int16_t selector, intptr_t* data);
typedef void (*PsEventProc)(void* event);
typedef int16_t (*PsDisplayPixelsProc)(const PsPixelMap* source, const PsLongRect* area, int32_t row, int32_t column,
                                       void* context);
typedef int16_t (*PsPropertyGetProc)(uint32_t signature, uint32_t key, int32_t index, intptr_t* simple,
                                     PsHandle* complex);
typedef int16_t (*PsPropertySetProc)(uint32_t signature, uint32_t key, int32_t index, intptr_t simple,
                                     PsHandle complex);
typedef int16_t (*PsColorServicesProc)(PsColorServicesInfo* info);
typedef int16_t (*PsInterpolateProc)(PsImagePlane* source, PsImagePlane* destination, PsRect* area, PsFixed* coordinates,
                                     int16_t method);
typedef int16_t (*PsChannelPortProc)(void* first, void* second, void* third);

typedef struct PsBufferSuite {
  int16_t version;  // 2
  int16_t count;    // 5
  int16_t (*allocate)(int32_t size, PsBufferId* id);
  void* (*lock)(PsBufferId id, uint8_t moveHigh);
  void (*unlock)(PsBufferId id);
  void (*free)(PsBufferId id);
  int32_t (*space)(void);
} PsBufferSuite;

typedef struct PsResourceSuite {
  int16_t version;  // 3
  int16_t count;    // 4
  int16_t (*countResources)(uint32_t type);
  PsHandle (*get)(uint32_t type, int16_t index);
  void (*remove)(uint32_t type, int16_t index);
  int16_t (*add)(uint32_t type, PsHandle data);
} PsResourceSuite;

typedef struct PsHandleSuite {
  int16_t version;  // 1
  int16_t count;    // 7
  PsHandle (*create)(int32_t size);
  void (*dispose)(PsHandle handle);
  int32_t (*getSize)(PsHandle handle);
  int16_t (*setSize)(PsHandle handle, int32_t size);
  void* (*lock)(PsHandle handle, uint8_t moveHigh);
  void (*unlock)(PsHandle handle);
  void (*recoverSpace)(int32_t size);
} PsHandleSuite;

typedef struct PsImageServicesSuite {
  int16_t version;  // 1
  int16_t count;    // 2
  PsInterpolateProc interpolate1D;
  PsInterpolateProc interpolate2D;
} PsImageServicesSuite;

typedef struct PsPropertySuite {
  int16_t version;  // 1
  int16_t count;    // 2
  PsPropertyGetProc get;
  PsPropertySetProc set;
} PsPropertySuite;

typedef struct PsChannelPortsSuite {
  int16_t version;  // 1
  int16_t count;    // 3
  PsChannelPortProc routines[3];
} PsChannelPortsSuite;

typedef struct PsDescriptorParameters {
  int16_t version;     // 0
  int16_t playInfo;    // 0
  int16_t recordInfo;  // 1
  int16_t reserved;
  void* descriptor;        // null
  void** writeRoutines;    // 17 null slots
  void** readRoutines;     // 19 null slots
} PsDescriptorParameters;

typedef struct PsFilterRecord {
  int32_t serialNumber;
  PsAbortProc abortProc;
  PsProgressProc progressProc;
  PsHandle parameters;
  PsPoint imageSize;  // height, width
  int16_t planes;
  PsRect filterRect;
  uint16_t background[3];  // R, G, B, each byte shifted left by 8
  uint16_t foreground[3];
  int16_t reserved42;
  int32_t maxSpace;
  int32_t bufferSpace;
  PsRect inRect;
  int16_t inLoPlane, inHiPlane;
  PsRect outRect;
  int16_t outLoPlane, outHiPlane;
  void* inData;
  int32_t inRowBytes;
  void* outData;
  int32_t outRowBytes;
  uint8_t isFloating;
  uint8_t haveMask;
  uint8_t autoMask;
  uint8_t reserved95;
  PsRect maskRect;
  void* maskData;
  int32_t maskRowBytes;
  uint8_t backColor[4];  // R, G, B, 255
  uint8_t foreColor[4];
  uint32_t hostSignature;
  PsHostProc hostProc;
  int16_t imageMode;
  int16_t reserved130;
  PsFixed imageHRes;
  PsFixed imageVRes;
  PsPoint floatCoord;
  PsPoint wholeSize;
  PsFixed monitor[10];  // gamma, red x, y, green x, y, blue x, y, white x, y, ambient
  void* platformData;   // points at the parent window (a QWidget*)
  PsBufferSuite* bufferProcs;
  PsResourceSuite* resourceProcs;
  PsEventProc processEvent;
  PsDisplayPixelsProc displayPixels;
  PsHandleSuite* handleProcs;
  uint8_t supportsDummyPlanes;
  uint8_t supportsAlternateLayouts;
  int16_t wantLayout;
  int16_t filterCase;
  int16_t dummyPlaneValue;
  uint8_t reserved220[4];
  PsAdvanceStateProc advanceState;
  uint8_t supportsAbsolute;
  uint8_t wantsAbsolute;
  uint8_t reserved230[2];
  PsPropertyGetProc getProperty;
  uint8_t cannotUndo;
  uint8_t supportsPadding;
  int16_t inputPadding;
  int16_t outputPadding;
  int16_t maskPadding;
  uint8_t samplingSupport;
  uint8_t reserved245[3];
  PsFixed inputRate;
  PsFixed maskRate;
  PsColorServicesProc colorServices;
  uint8_t reserved260[2];
  int16_t inTransparencyPlanes;
  uint8_t reserved264[4];
  int16_t inNonLayerPlanes;
  uint8_t reserved270[2];
  int16_t outTransparencyPlanes;
  uint8_t reserved274[4];
  int16_t outNonLayerPlanes;
  uint8_t reserved280[8];
  int16_t absNonLayerPlanes;
  uint8_t reserved290[10];
  int32_t inColumnBytes;
  int32_t inPlaneBytes;
  int32_t outColumnBytes;
  int32_t outPlaneBytes;
  PsImageServicesSuite* imageServicesProcs;
  PsPropertySuite* propertyProcs;
  PsTile inTile;
  PsTile absTile;
  PsTile outTile;
  PsTile maskTile;
  PsDescriptorParameters* descriptorParameters;
  char* errorText;
  PsChannelPortsSuite* channelPortProcs;
  void* documentInfo;
  uint8_t reserved372[76];
} PsFilterRecord;

// The entry point: selector, record, the plug-in's data word, result (0 success).
typedef void (*PsFilterEntry)(int16_t selector, PsFilterRecord* record, intptr_t* data, int16_t* result);

// Four-character codes as the property lists store them (little-endian numbers of the characters).
#define PS_FOURCC(a, b, c, d) ((uint32_t)(a) << 24 | (uint32_t)(b) << 16 | (uint32_t)(c) << 8 | (uint32_t)(d))

// The resource section of a plug-in: an ELF section of this name holding a header, a directory of
// entries and their data. Types are texts of up to 7 characters ("PIPL", "PIMI", "_8BFM"); offsets count
// from the start of the section. All numbers little-endian.
#define PS_RESOURCE_SECTION ".ps_resources"
#define PS_RESOURCE_MAGIC "PSRS"

typedef struct PsResourceHeader {
  char magic[4];
  uint32_t count;
} PsResourceHeader;

typedef struct PsResourceEntry {
  char type[8];
  int32_t id;
  uint32_t offset;
  uint32_t size;
} PsResourceEntry;

#ifdef __cplusplus
}
static_assert(sizeof(PsRect) == 8 && sizeof(PsTile) == 8, "rectangles and tiles keep their 16-bit values");
static_assert(sizeof(PsResourceEntry) == 20, "resource entries are 20 bytes");
static_assert(offsetof(PsFilterRecord, reserved42) + 2 == offsetof(PsFilterRecord, maxSpace), "the gap after the colours");
#endif

#endif
