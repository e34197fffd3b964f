// The exports of the settings library (libovxsettings.so): the registry store of the whole process. The
// main program, the dialogs library and every add-on reach the store through these entry points, so that
// they share one copy of each hive in memory, one batch of pending changes and one writer of the files.
//
// Texts are byte strings with their sizes (a NUL is an ordinary byte). Roots: 0 current user, 1 local
// machine, 2 classes root. Status codes are the store's (0 success, 2 not found, 5 access denied, 87 a
// key path beyond the store's bounds).
#ifndef ORVEX_INCLUDE_SETTINGS_STORE_H
#define ORVEX_INCLUDE_SETTINGS_STORE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Receives one text: a value's data, or one name of a list.
typedef void (*OvxRegistryTextSink)(void* context, const char* text, size_t size);

// Key paths given here are normalised ("A\B", "" for the hive's root).
int32_t ovxRegistryKeyExists(int32_t root, const char* path, size_t pathSize);
int32_t ovxRegistryCreateKey(int32_t root, const char* path, size_t pathSize);
// 1 with the data handed to `sink`, 0 when the key or the value is missing.
int32_t ovxRegistryReadValue(int32_t root, const char* path, size_t pathSize, const char* name, size_t nameSize,
                             OvxRegistryTextSink sink, void* context);
int32_t ovxRegistryWriteValue(int32_t root, const char* path, size_t pathSize, const char* name, size_t nameSize,
                              const char* data, size_t dataSize);
int32_t ovxRegistryDeleteValue(int32_t root, const char* path, size_t pathSize, const char* name, size_t nameSize);
int32_t ovxRegistryDeleteKey(int32_t root, const char* path, size_t pathSize);
int32_t ovxRegistryDeleteTree(int32_t root, const char* path, size_t pathSize);
// Hands each name to `sink` in sorted order.
void ovxRegistrySubKeys(int32_t root, const char* path, size_t pathSize, OvxRegistryTextSink sink, void* context);
void ovxRegistryValueNames(int32_t root, const char* path, size_t pathSize, OvxRegistryTextSink sink, void* context);
// Deletes the hive files that hold nothing, then the store's folder when nothing else is left in it; does
// nothing inside a batch.
void ovxRegistryRemoveEmptyHives(void);
// Batches nest; the end of the outermost one writes each changed hive once.
void ovxRegistryBeginBatch(void);
void ovxRegistryEndBatch(void);

#ifdef __cplusplus
}
#endif

#endif
