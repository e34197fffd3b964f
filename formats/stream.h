// Byte stream of the file-format library: a file opened by path, a caller's memory block to read from, or an
// owned memory block that grows in 1 MB steps while it is written. Every byte moved is counted.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

class CStream {
 public:
  CStream() = default;
  ~CStream() { Close(); }
  CStream(const CStream&) = delete;
  CStream& operator=(const CStream&) = delete;

  // Closes a file and frees an owned block without reporting, then clears every field.
  void Reset();
  // Opens a file for reading ("rb", readFlag 1) or writing ("wb", readFlag 0); 1 when it opened, else 0.
  int OpenFile(const std::string& path, int readFlag);
  // Reads from the caller's block, which stays the caller's and must outlive the stream's use.
  int OpenMemory(const void* block, uint32_t size);
  // Writes into a zero-filled block of `size` bytes owned by the stream; 0 when it cannot be allocated.
  int CreateMemory(uint32_t size);
  // Reads what `other` (an open memory write stream) has written so far; `other` must stay open meanwhile.
  void OpenWritten(const CStream& other);
  // Frees an owned block, closes a file. Answers 0 when a write error happened since the stream was opened
  // (including a failed close of a written file), else 1.
  int Close();
  // Enlarges the owned block by 1 MB; 0 (block unchanged) when that fails.
  int Grow();

  // Writes itemSize × itemCount bytes. Memory: the byte count written, or 0 when the block could not grow.
  // File: 1 when written, else 0. A failure is remembered (WriteFailed).
  uint32_t Write(const void* data, uint32_t itemSize, uint32_t itemCount);
  // Reads up to n bytes; answers (and stores as LastCount) the number moved.
  int Read(void* destination, int n);
  int FlushBits();
  bool AtEnd() const;
  long Tell() const;
  // The length of the whole input in bytes, the block's or the file's; -1 when it cannot be told.
  int64_t InputLength() const;
  void Seek(long offset);

  bool IsReading() const { return mode_ == 1; }
  bool InMemory() const { return inMemory_ != 0; }
  bool IsOpen() const { return file_ != nullptr || inMemory_ != 0; }
  // The memory block (read or written); null for a file stream.
  const uint8_t* Buffer() const { return readBlock_ ? readBlock_ : ownedBlock_.get(); }
  uint32_t Length() const { return length_; }
  uint32_t Position() const { return position_; }
  int LastCount() const { return lastCount_; }
  int64_t ByteCount() const { return byteCount_; }
  const std::string& Path() const { return path_; }
  std::FILE* File() const { return file_; }
  // A short write, a failed growth or a failed close has happened since the stream was opened.
  bool WriteFailed() const { return writeFailed_; }

 private:
  struct FreeBlock {
    void operator()(uint8_t* block) const { std::free(block); }
  };

  int32_t mode_ = 1;
  uint32_t inMemory_ = 0;
  const uint8_t* readBlock_ = nullptr;
  std::unique_ptr<uint8_t, FreeBlock> ownedBlock_;
  uint32_t length_ = 0;
  uint32_t position_ = 0;
  std::FILE* file_ = nullptr;
  int32_t lastCount_ = 0;
  std::string path_;
  int64_t byteCount_ = 0;
  uint8_t pendingBits_ = 0;
  uint32_t bitPosition_ = UINT32_MAX;
  bool writeFailed_ = false;
};
