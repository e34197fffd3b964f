// Damage done to a zip tool's archive at each place where its central directory and its local headers must
// agree, for the tests that such an archive is refused whole when it is opened.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace setuptest {

// The bytes of an archive with the offsets of its records, which the damages below change in place.
class ZipBytes {
 public:
  explicit ZipBytes(std::string bytes) : bytes_(std::move(bytes)) {}

  std::string& Bytes() { return bytes_; }
  unsigned long Get(std::size_t at, int width) const {
    unsigned long value = 0;
    for (int i = width - 1; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes_[at + i]);
    return value;
  }
  void Set(std::size_t at, int width, unsigned long value) {
    for (int i = 0; i < width; ++i) bytes_[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  }
  void Add(std::size_t at, int width, long change) { Set(at, width, Get(at, width) + static_cast<unsigned long>(change)); }

  // The end record: the last one in the file.
  std::size_t End() const { return bytes_.rfind(std::string("PK\x05\x06", 4)); }
  std::size_t DirectoryOffset() const { return Get(End() + 16, 4); }
  std::size_t DirectorySize() const { return Get(End() + 12, 4); }
  // The local headers in file order, walked as the sizes they hold lead.
  std::vector<std::size_t> LocalHeaders() const {
    std::vector<std::size_t> headers;
    for (std::size_t at = 0; at < DirectoryOffset(); at += 30 + Get(at + 26, 2) + Get(at + 28, 2) + Get(at + 18, 4))
      headers.push_back(at);
    return headers;
  }
  // The directory's records in their order.
  std::vector<std::size_t> CentralRecords() const {
    std::vector<std::size_t> records;
    for (std::size_t at = DirectoryOffset(); at < End(); at += CentralSize(at)) records.push_back(at);
    return records;
  }
  std::size_t CentralSize(std::size_t at) const { return 46 + Get(at + 28, 2) + Get(at + 30, 2) + Get(at + 32, 2); }
  // Inserts a directory record before the end record (or removes one), with the end record's counts and
  // size kept true.
  void InsertCentral(std::size_t at, const std::string& record) {
    bytes_.insert(at, record);
    ChangeDirectory(1, static_cast<long>(record.size()));
  }
  void RemoveCentral(std::size_t at) {
    const std::size_t size = CentralSize(at);
    bytes_.erase(at, size);
    ChangeDirectory(-1, -static_cast<long>(size));
  }

 private:
  void ChangeDirectory(long records, long bytes) {
    Add(End() + 8, 2, records);
    Add(End() + 10, 2, records);
    Add(End() + 12, 4, bytes);
  }
  std::string bytes_;
};

// One damage: what it is, how it is done to an archive of at least three entries (the entry in the middle
// is damaged where an entry is), and a part of the reason an archive so damaged is refused with.
struct ZipDamage {
  const char* what;
  std::function<void(ZipBytes&)> apply;
  const char* told;
};

inline std::vector<ZipDamage> ZipDamages() {
  const char* const noEnd = "no end record closes it";
  const auto middleLocal = [](const ZipBytes& zip) { return zip.LocalHeaders()[zip.LocalHeaders().size() / 2]; };
  const auto middleCentral = [](const ZipBytes& zip) { return zip.CentralRecords()[zip.CentralRecords().size() / 2]; };
  return {
      {"the last byte cut off", [](ZipBytes& zip) { zip.Bytes().pop_back(); }, noEnd},
      {"the end record cut off", [](ZipBytes& zip) { zip.Bytes().resize(zip.End()); }, noEnd},
      {"cut one byte into the directory", [](ZipBytes& zip) { zip.Bytes().resize(zip.End() - 1); }, noEnd},
      {"cut in the middle of the directory",
       [](ZipBytes& zip) { zip.Bytes().resize(zip.DirectoryOffset() + zip.DirectorySize() / 2); }, noEnd},
      {"cut where the directory begins", [](ZipBytes& zip) { zip.Bytes().resize(zip.DirectoryOffset()); }, noEnd},
      {"bytes added after the end record", [](ZipBytes& zip) { zip.Bytes() += "more"; }, noEnd},
      {"the directory's place moved", [](ZipBytes& zip) { zip.Add(zip.End() + 16, 4, -1); },
       "its central directory does not end where its end record begins"},
      {"one record fewer counted", [](ZipBytes& zip) { zip.Add(zip.End() + 8, 2, -1), zip.Add(zip.End() + 10, 2, -1); },
       "where its end record counts"},
      {"a directory record's signature", [=](ZipBytes& zip) { zip.Bytes()[middleCentral(zip) + 2] ^= 0x40; },
       "the central directory is damaged at its record"},
      {"a local header's signature", [=](ZipBytes& zip) { zip.Bytes()[middleLocal(zip) + 1] ^= 0x20; },
       "is damaged"},
      {"the name in the directory", [=](ZipBytes& zip) { zip.Bytes()[middleCentral(zip) + 46] ^= 0x01; },
       "disagree on its name"},
      {"the method in the directory", [=](ZipBytes& zip) { zip.Add(middleCentral(zip) + 10, 2, 1); },
       "disagree on its compression method"},
      {"the CRC-32 in the directory", [=](ZipBytes& zip) { zip.Add(middleCentral(zip) + 16, 4, 1); },
       "disagree on its CRC-32"},
      {"the compressed size in the directory", [=](ZipBytes& zip) { zip.Add(middleCentral(zip) + 20, 4, 1); },
       "disagree on its sizes"},
      {"the file size in the directory", [=](ZipBytes& zip) { zip.Add(middleCentral(zip) + 24, 4, -1); },
       "disagree on its sizes"},
      {"the offset in the directory", [=](ZipBytes& zip) { zip.Add(middleCentral(zip) + 42, 4, 1); },
       "is not in the central directory"},
      {"a local header without its record in the directory", [=](ZipBytes& zip) { zip.RemoveCentral(middleCentral(zip)); },
       "is not in the central directory"},
      {"a record in the directory without its local header",
       [=](ZipBytes& zip) {
         const std::size_t at = middleCentral(zip);
         std::string record = zip.Bytes().substr(at, zip.CentralSize(at));
         ZipBytes copy(record);
         copy.Add(42, 4, 1);  // inside the entry's own header
         zip.InsertCentral(zip.End(), copy.Bytes());
       },
       "where none begins"},
      {"the last entry's data past the end of the entries",
       [](ZipBytes& zip) {
         zip.Add(zip.LocalHeaders().back() + 18, 4, 100);
         zip.Add(zip.CentralRecords().back() + 20, 4, 100);
       },
       "runs past the end of the entries"},
      {"sizes in a descriptor after the data", [=](ZipBytes& zip) { zip.Add(middleLocal(zip) + 6, 2, 8); },
       "descriptor"},
  };
}

}  // namespace setuptest
