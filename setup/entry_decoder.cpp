/*
 * Turns one archive entry into its content in bounded chunks, so the buffers do not grow with the
 * entry. DecodeEntryData picks copying or inflating by the method; both read through ReadAt within
 * the entry's compressed range and pass each piece to one OutputTally, which counts it, adds it to
 * the CRC and writes it. The CRC is compared only at the end, so after a false the output may
 * already hold data that the caller has to discard.
 */
#include "setup/entry_decoder.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "setup/archive_bytes.h"

namespace {

constexpr std::size_t kChunk = 256 * 1024;

bool Fail(std::string* reason, const std::string& text) {
  if (reason != nullptr) *reason = text;
  return false;
}

// The system's reason for a failed write of the file.
bool FailWrite(std::string* reason) { return Fail(reason, std::string("cannot write the file (") + std::strerror(errno) + ")"); }

// A write may take only part of the data, so pointer and size move on by what was taken until
// nothing is left.
bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t put = ::write(fd, data, size);
    if (put < 0 && errno == EINTR) continue;
    if (put == 0) errno = ENOSPC;  // a write that takes nothing and names no error: the device is full
    if (put <= 0) return false;
    data += put;
    size -= static_cast<std::size_t>(put);
  }
  return true;
}

// Output handed to the file as it comes (none while only checking), counted and summed into the CRC.
struct OutputTally {
  int fd;
  std::uint64_t size = 0;
  uLong crc = crc32(0L, Z_NULL, 0);
  // Size and CRC are updated whether or not there is a file, so a run that only checks passes the
  // same tests as one that writes.
  bool Put(const unsigned char* data, std::size_t length) {
    size += length;
    crc = crc32_z(crc, data, length);
    return fd < 0 || WriteAll(fd, data, length);
  }
};

bool CopyStored(int archiveFd, const EntryData& entry, OutputTally& out, std::string* reason) {
  if (entry.compressedSize != entry.uncompressedSize)
    return Fail(reason, "stored data and file size differ");
  // An entry of 600 KiB is copied as 256, 256 and 88 KiB; an empty one gives an empty buffer and
  // no pass of the loop.
  std::vector<unsigned char> buffer(std::min<std::size_t>(kChunk, entry.compressedSize));
  std::uint64_t done = 0;
  while (done < entry.compressedSize) {
    const std::size_t length = std::min<std::uint64_t>(buffer.size(), entry.compressedSize - done);
    if (ReadAt(archiveFd, buffer.data(), length, entry.offset + done) != length) return Fail(reason, "the archive ends inside the entry");
    if (!out.Put(buffer.data(), length)) return FailWrite(reason);
    done += length;
  }
  return true;
}

struct InflateEnd {
  void operator()(z_stream* stream) const { inflateEnd(stream); }
};

bool InflateRaw(int archiveFd, const EntryData& entry, OutputTally& out, std::string* reason) {
  z_stream stream{};
  // Negative window bits make zlib expect raw deflate data without header or trailer, so inflate
  // verifies no checksum itself and the CRC test in DecodeEntryData has to do it.
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return Fail(reason, "cannot start inflating");
  // Set up only once inflateInit2 has succeeded; it frees zlib's state on every return below.
  const std::unique_ptr<z_stream, InflateEnd> guard(&stream);
  std::vector<unsigned char> input(kChunk);
  std::vector<unsigned char> output(kChunk);
  std::uint64_t read = 0;
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    // New input is read only when the old is used up, as one chunk of it can fill the output
    // buffer many times.
    if (stream.avail_in == 0) {
      if (read == entry.compressedSize) return Fail(reason, "the compressed data ends before its stream does");
      const std::size_t length = std::min<std::uint64_t>(input.size(), entry.compressedSize - read);
      if (ReadAt(archiveFd, input.data(), length, entry.offset + read) != length) return Fail(reason, "the archive ends inside the entry");
      read += length;
      stream.next_in = input.data();
      stream.avail_in = static_cast<uInt>(length);
    }
    stream.next_out = output.data();
    stream.avail_out = static_cast<uInt>(output.size());
    status = inflate(&stream, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) return Fail(reason, "damaged compressed data");
    const std::size_t produced = output.size() - stream.avail_out;
    // Never write more than the header announced: a stream that grows past it is refused at once.
    if (out.size + produced > entry.uncompressedSize) return Fail(reason, "the data is larger than the file size");
    if (!out.Put(output.data(), produced)) return FailWrite(reason);
  }
  return true;
}

}  // namespace

bool DecodeEntryData(int archiveFd, const EntryData& entry, int outputFd, std::string* reason) {
  OutputTally out{outputFd};
  bool decoded = false;
  if (entry.method == 0)
    decoded = CopyStored(archiveFd, entry, out, reason);
  else if (entry.method == 8)
    decoded = InflateRaw(archiveFd, entry, out, reason);
  else
    return Fail(reason, "unknown compression method " + std::to_string(entry.method));
  if (!decoded) return false;
  // Only a shortfall can show here: InflateRaw stops at the first excess and CopyStored demands
  // equal sizes.
  if (out.size != entry.uncompressedSize) return Fail(reason, "the data is smaller than the file size");
  if (out.crc != entry.crc32) return Fail(reason, "CRC-32 mismatch");
  return true;
}
