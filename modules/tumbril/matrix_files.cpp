/*
 * Converts matrices to and from two binary layouts and moves them to and from disk. The QMX form
 * is little-endian and carries a name, sizes, mix and channel switches; the ACF form is a fixed
 * run of big-endian 16-bit numbers without a name. Reading loads a small file whole and passes it
 * to a parser, which yields nothing on malformed input. Writing builds all bytes in memory first
 * and then replaces the file's contents in one call.
 */
#include "modules/tumbril/matrix_files.h"

#include <cstdint>
#include <cstring>

#include "picture/byte_order.h"
#include "platform/atomic_file.h"
#include "platform/file_handle.h"

namespace {

// "matrix", the section-sign byte 0xA7, then "tumbril": 14 bytes, no terminating zero.
constexpr char kQmxMagic[14] = {'m', 'a', 't', 'r', 'i', 'x', '\xA7', 't', 'u', 'm', 'b', 'r', 'i', 'l'};
// The magic's 14 bytes, 6 for version and padding, and two 32-bit numbers, the second being the
// count of extra bytes that follow.
constexpr size_t kQmxHeaderSize = 28;
// Four 32-bit numbers and five single bytes.
constexpr size_t kQmxFieldsSize = 21;  // columns, lines, divide, offset, mix and four switches

// Reads at most kMaxMatrixFileSize bytes; nothing for a missing or larger file.
std::optional<std::string> ReadSmallFile(const std::string& path) {
  platform::UniqueFile file = platform::OpenFile(path, "rb");
  if (!file) return std::nullopt;
  // One byte more than the limit is requested, so a file that is too large shows itself by filling
  // the buffer, with no need to ask for its size.
  std::string bytes(kMaxMatrixFileSize + 1, '\0');
  const size_t count = std::fread(bytes.data(), 1, bytes.size(), file.get());
  if (count > kMaxMatrixFileSize || std::ferror(file.get())) return std::nullopt;
  bytes.resize(count);
  return bytes;
}

// A cursor over the file's bytes that refuses to read past the end.
class CByteReader {
 public:
  explicit CByteReader(const std::string& bytes) : data_(reinterpret_cast<const uint8_t*>(bytes.data())), size_(bytes.size()) {}
  size_t Remaining() const { return size_ - position_; }
  bool Skip(uint64_t count) {
    // Comparing with what remains, rather than adding to the position, cannot overflow on a huge
    // count from the file. A refused read leaves the position where it was.
    if (count > Remaining()) return false;
    position_ += static_cast<size_t>(count);
    return true;
  }
  // The pointer leads into the caller's string, which must stay alive and unchanged while it is
  // used.
  const uint8_t* Take(size_t count) {
    if (count > Remaining()) return nullptr;
    const uint8_t* p = data_ + position_;
    position_ += count;
    return p;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
};

void PutLe32(std::string& out, uint32_t value) {
  uint8_t bytes[4];
  WriteLe32(bytes, value);
  out.append(reinterpret_cast<const char*>(bytes), 4);
}

// A negative value is stored as its two's complement: -1 becomes FF FF, which ParseAcf turns back
// through int16_t.
void PutBe16(std::string& out, int value) {
  uint8_t bytes[2];
  WriteBe16(bytes, static_cast<uint16_t>(value));
  out.append(reinterpret_cast<const char*>(bytes), 2);
}

int WriteBytes(const std::string& path, const std::string& bytes) {
  return platform::ReplaceFileContents(path, bytes) ? 1 : 0;
}

// The file name without its folder and extension.
std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // The dot is looked for after the folder is cut off, so a dot in a folder name does not count.
  // "a.b/soft.v2.acf" gives "soft.v2".
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

}  // namespace

std::string QmxBytes(const ConvolutionMatrix& matrix) {
  std::string out(kQmxMagic, sizeof(kQmxMagic));
  const uint8_t versionAndPadding[6] = {1, 0, 0, 0, 0, 0};
  out.append(reinterpret_cast<const char*>(versionAndPadding), sizeof(versionAndPadding));
  PutLe32(out, 1);
  PutLe32(out, 0);  // no extra bytes
  // The count includes the two zero bytes after the name, so "Blur" is stored as 6. A 3 x 3 matrix
  // of that name takes 28 + 4 + 6 + 21 + 36 = 95 bytes.
  PutLe32(out, static_cast<uint32_t>(matrix.name.size() + 2));
  out += matrix.name;
  out.append(2, '\0');
  PutLe32(out, static_cast<uint32_t>(matrix.columns));
  PutLe32(out, static_cast<uint32_t>(matrix.lines));
  PutLe32(out, static_cast<uint32_t>(matrix.divide));
  PutLe32(out, static_cast<uint32_t>(matrix.offset));
  for (uint8_t byte : {matrix.mix, matrix.red, matrix.green, matrix.blue, matrix.gray}) out.push_back(static_cast<char>(byte));
  for (int32_t weight : matrix.weights) PutLe32(out, static_cast<uint32_t>(weight));
  return out;
}

// Each part is taken only after the one before it has been found whole, since the counts in the
// file decide where the next part starts. Bytes after the last weight are ignored.
std::optional<ConvolutionMatrix> ParseQmx(const std::string& bytes) {
  CByteReader reader(bytes);
  const uint8_t* header = reader.Take(kQmxHeaderSize);
  if (header == nullptr || std::memcmp(header, kQmxMagic, sizeof(kQmxMagic)) != 0 || ReadLe16(header + 14) >= 2)
    return std::nullopt;
  if (!reader.Skip(ReadLe32(header + 24))) return std::nullopt;
  const uint8_t* count = reader.Take(4);
  if (count == nullptr) return std::nullopt;
  const uint32_t nameBytes = ReadLe32(count);
  const uint8_t* name = reader.Take(nameBytes);
  const uint8_t* fields = name != nullptr ? reader.Take(kQmxFieldsSize) : nullptr;
  if (fields == nullptr) return std::nullopt;
  const int columns = static_cast<int32_t>(ReadLe32(fields));
  const int lines = static_cast<int32_t>(ReadLe32(fields + 4));
  // Checked before the sizes are multiplied, so at most 100 bytes of weights are asked for and
  // negative sizes never reach the product.
  if (!IsMatrixSide(columns) || !IsMatrixSide(lines)) return std::nullopt;
  const uint8_t* weights = reader.Take(4 * static_cast<size_t>(columns) * lines);
  if (weights == nullptr) return std::nullopt;

  ConvolutionMatrix matrix = NewMatrix(columns, lines);
  // The name ends at its first zero byte, or with the field.
  matrix.name.assign(reinterpret_cast<const char*>(name), strnlen(reinterpret_cast<const char*>(name), nameBytes));
  matrix.divide = static_cast<int32_t>(ReadLe32(fields + 8));
  matrix.offset = static_cast<int32_t>(ReadLe32(fields + 12));
  matrix.mix = fields[16];
  matrix.red = fields[17];
  matrix.green = fields[18];
  matrix.blue = fields[19];
  matrix.gray = fields[20];
  for (size_t i = 0; i < matrix.weights.size(); ++i) matrix.weights[i] = static_cast<int32_t>(ReadLe32(weights + 4 * i));
  return matrix;
}

std::string AcfBytes(const ConvolutionMatrix& matrix) {
  // Always a 5 x 5 block: a 5-line matrix as it is, anything else as 3 x 3 in the centre of zeros.
  int32_t block[25] = {};
  if (matrix.lines == 5 && matrix.columns == 5) {
    std::copy(matrix.weights.begin(), matrix.weights.end(), block);
  } else {
    // For a 3 x 3 matrix the first weight lands at index 6 and the middle one at 12, the centre of
    // the block.
    for (int line = 0; line < 3 && line < matrix.lines; ++line)
      for (int column = 0; column < 3 && column < matrix.columns; ++column)
        block[(line + 1) * 5 + column + 1] = matrix.Weight(line, column);
  }
  int64_t divide = matrix.divide;
  // Divide 0 is replaced by the sum of the weights, so a 3 x 3 box blur is written with 9 and
  // reads back with 9, not 0. A sum of 0 becomes 1, which leaves the results undivided.
  if (divide == 0) {
    for (int32_t weight : block) divide += weight;
    if (divide == 0) divide = 1;
  }
  std::string out;
  for (int32_t weight : block) PutBe16(out, weight);
  PutBe16(out, static_cast<int>(divide));
  PutBe16(out, matrix.offset);
  return out;
}

// The length alone tells the layout: 25 weights, divisor and offset make 54 bytes, 9 weights make
// 22. AcfBytes writes the long form, so a 3 x 3 matrix comes back as 5 x 5 with a border of zeros.
// Mix and channel switches keep the values NewMatrix gives.
std::optional<ConvolutionMatrix> ParseAcf(const std::string& bytes, const std::string& name) {
  int side = 0;
  if (bytes.size() == 54) side = 5;
  if (bytes.size() == 22) side = 3;
  if (side == 0) return std::nullopt;
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  ConvolutionMatrix matrix = NewMatrix(side, side);
  for (size_t i = 0; i < matrix.weights.size(); ++i) matrix.weights[i] = static_cast<int16_t>(ReadBe16(p + 2 * i));
  const size_t tail = 2 * matrix.weights.size();
  matrix.divide = static_cast<int16_t>(ReadBe16(p + tail));
  matrix.offset = static_cast<int16_t>(ReadBe16(p + tail + 2));
  matrix.name = name;
  return matrix;
}

std::optional<ConvolutionMatrix> ReadQmxFile(const std::string& path) {
  const std::optional<std::string> bytes = ReadSmallFile(path);
  return bytes ? ParseQmx(*bytes) : std::nullopt;
}

std::optional<ConvolutionMatrix> ReadAcfFile(const std::string& path) {
  const std::optional<std::string> bytes = ReadSmallFile(path);
  return bytes ? ParseAcf(*bytes, BaseName(path)) : std::nullopt;
}

int WriteQmxFile(const std::string& path, const ConvolutionMatrix& matrix) {
  // Sizes and weights are written independently, so a mismatch would produce a file whose sizes do
  // not describe its weights.
  if (matrix.weights.size() != static_cast<size_t>(matrix.columns) * matrix.lines) return 0;
  return WriteBytes(path, QmxBytes(matrix));
}

int WriteAcfFile(const std::string& path, const ConvolutionMatrix& matrix) {
  if (matrix.weights.size() != static_cast<size_t>(matrix.columns) * matrix.lines) return 0;
  return WriteBytes(path, AcfBytes(matrix));
}

// Every separator starts a new word, so "*.qmx, *.acf" gives "*.qmx", an empty word and "*.acf".
// Empty text gives one empty word.
std::vector<std::string> SplitPatternList(const std::string& text) {
  std::vector<std::string> words(1);
  for (char c : text) {
    if (c == ' ' || c == ',' || c == ';')
      words.emplace_back();
    else
      words.back().push_back(c);
  }
  return words;
}
