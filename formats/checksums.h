// CRC-32 (reflected polynomial 0xEDB88320, as PNG chunks use) and Adler-32 (as zlib streams use).
#pragma once

#include <cstddef>
#include <cstdint>

// Prepares the CRC-32 tables; the tables are built once per process, so later calls do nothing.
void InitCrc32Table();
// Table update of a CRC-32: callers start from 0xFFFFFFFF and invert the result.
uint32_t Crc32Update(uint32_t crc, const uint8_t* data, size_t length);
// Adler-32 update: start from 1.
uint32_t Adler32Update(uint32_t adler, const uint8_t* data, size_t length);
