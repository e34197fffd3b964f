// The host service function through which extension modules and brush libraries reach back into the host
// (open documents and their pictures, colours, resize, new documents, undo, save, load, free). Answers
// that are pictures or documents come back as pointers, hence the pointer-wide result.
#ifndef ORVEX_INCLUDE_HOST_SERVICE_H
#define ORVEX_INCLUDE_HOST_SERVICE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef intptr_t (*HostServiceProc)(uint32_t id, uint32_t index);

#ifdef __cplusplus
}
#endif

#endif
