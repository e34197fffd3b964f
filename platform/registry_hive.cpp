/*
 * Keeps a tree of registry keys and their named values in memory, and turns it into text and back.
 * The tree is one map sorted by full path; a key counts as existing when it or anything below it
 * is stored, so parents need no entry of their own. The order puts a key directly before its
 * descendants, and the existence test, the listing of sub-keys and the removal of trees rest on
 * that. Parse feeds what it reads through CreateKey and SetValue and counts the lines it cannot
 * use, so a damaged text still yields a hive.
 */
#include "platform/registry_hive.h"

#include <cstdint>
#include <cstring>
#include <optional>

#include "platform/registry_store.h"

namespace platform {
namespace {

// Serialise writes this as the first line and Parse compares the whole line with it, so changing
// it makes texts already stored count a bad line.
constexpr std::string_view kHeader = "ORVEXKY REGISTRY 1";
constexpr char kHexDigits[] = "0123456789ABCDEF";

// Empty components are dropped: "\A\\B\" gives "A" and "B". The parts are views into `path`, which
// must outlive them.
std::vector<std::string_view> SplitKeyPath(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// True when `key` lies below `path` (not the key itself).
bool IsBelow(std::string_view key, std::string_view path) {
  if (path.empty()) return !key.empty();
  // The separator test keeps "AB" from counting as below "A".
  return key.size() > path.size() && key[path.size()] == '\\' && EqualsNoCase(key.substr(0, path.size()), path);
}

bool IsSelfOrBelow(std::string_view key, std::string_view path) {
  return EqualsNoCase(key, path) || IsBelow(key, path);
}

// Bytes of `path` taken by the leading components it shares with `key` (compared without regard to case).
std::size_t SharedComponentsLength(std::string_view path, std::string_view key) {
  std::size_t shared = 0;
  const std::size_t n = path.size() < key.size() ? path.size() : key.size();
  // Runs up to and including n, so that the end of the shorter path can close a component.
  // "Soft\App" against "soft\Apple" gives 4: both components end at 4, but at 8 only the first
  // path ends. The separator behind the last shared component is not counted.
  for (std::size_t i = 0; i <= n; ++i) {
    const bool pathEnds = i == path.size() || path[i] == '\\';
    const bool keyEnds = i == key.size() || key[i] == '\\';
    if (pathEnds && keyEnds) {
      shared = i;
      if (i == n) break;
      continue;
    }
    if (i == n || LowerAscii(path[i]) != LowerAscii(key[i])) break;
  }
  return shared;
}

// Length of the well-formed UTF-8 sequence at the start of `text`, or 0 when it is not one.
std::size_t Utf8SequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length;
  std::uint32_t code;
  if (lead < 0x80) return 1;
  // C0 and C1 could only start overlong forms, and leads above F4 would pass 10FFFF, so neither
  // range is accepted.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  // Refuses overlong forms (E0 80 80 decodes to 0, which is below 0x800) and the surrogates D800
  // to DFFF.
  if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000) || code > 0x10FFFF ||
      (code >= 0xD800 && code <= 0xDFFF))
    return 0;
  return length;
}

// Copies printable UTF-8 as it is and hands every other byte to `escape`.
template <typename EscapeByte>
void EscapeText(std::string_view text, std::string& out, EscapeByte escape) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      // `escape` returns false to have an ASCII byte copied as it is.
      if (!escape(c, out)) out += static_cast<char>(c);
      ++i;
      continue;
    }
    const std::size_t length = Utf8SequenceLength(text.substr(i));
    if (length == 0) {
      // The result is ignored here, so `escape` must write every byte from 0x80 up itself. Only
      // one byte is passed over, so a valid sequence right behind a broken one is still
      // recognised.
      escape(c, out);
      ++i;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
}

void AppendHex(unsigned char c, std::string& out) {
  out += kHexDigits[c >> 4];
  out += kHexDigits[c & 15];
}

// No raw line break is left in the output, which Parse needs because it cuts the text at each '\n'
// before it looks at quotes.
void EscapeQuoted(std::string_view text, std::string& out) {
  out += '"';
  EscapeText(text, out, [](unsigned char c, std::string& o) {
    switch (c) {
      case '\\': o += "\\\\"; return true;
      case '"': o += "\\\""; return true;
      case '\n': o += "\\n"; return true;
      case '\r': o += "\\r"; return true;
      case '\t': o += "\\t"; return true;
      default:
        if (c >= 0x20 && c < 0x7F) return false;
        o += "\\x";
        AppendHex(c, o);
        return true;
    }
  });
  out += '"';
}

void EscapeKeyPath(std::string_view path, std::string& out) {
  EscapeText(path, out, [](unsigned char c, std::string& o) {
    // The backslash passes unescaped because it separates the components. '%' starts an escape and
    // must be escaped itself: "100%" becomes "100%25".
    if (c >= 0x20 && c < 0x7F && c != '%' && c != ']') return false;
    o += '%';
    AppendHex(c, o);
    return true;
  });
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes digits of either case: "4F" gives 4 * 16 + 15 = 79. Fewer than two characters left, or one
// that is no hex digit, gives nullopt.
std::optional<char> HexByte(std::string_view text, std::size_t at) {
  if (at + 2 > text.size()) return std::nullopt;
  const int high = HexValue(text[at]), low = HexValue(text[at + 1]);
  if (high < 0 || low < 0) return std::nullopt;
  return static_cast<char>(high * 16 + low);
}

// One '%' without two hex digits behind it fails the whole path, rather than yielding a key of
// another name.
std::optional<std::string> UnescapeKeyPath(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    const auto value = HexByte(text, i + 1);
    if (!value) return std::nullopt;
    out += *value;
    i += 2;
  }
  return out;
}

// Reads a quoted text starting at `at` (which must hold '"'); moves `at` behind the closing quote.
std::optional<std::string> ReadQuoted(std::string_view line, std::size_t& at) {
  // On failure `at` keeps its old value; it moves only once the closing quote is found.
  if (at >= line.size() || line[at] != '"') return std::nullopt;
  std::string out;
  for (std::size_t i = at + 1; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      at = i + 1;
      return out;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i >= line.size()) return std::nullopt;
    switch (line[i]) {
      case '\\': out += '\\'; break;
      case '"': out += '"'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'x': {
        const auto value = HexByte(line, i + 1);
        if (!value) return std::nullopt;
        out += *value;
        // Steps over the two digits; the loop's own increment then leaves the second one behind.
        i += 2;
        break;
      }
      default: return std::nullopt;
    }
  }
  // The line ended before a closing quote.
  return std::nullopt;
}

}  // namespace

// Declared with the store's interface; defined here beside the path splitting it shares with the hive.
std::string NormaliseKeyPath(const std::string& path) {
  std::string out;
  for (std::string_view part : SplitKeyPath(path)) {
    if (!out.empty()) out += '\\';
    out.append(part);
  }
  return out;
}

bool KeyPathLess::operator()(std::string_view a, std::string_view b) const {
  // The separator ranks below every other character, so descendants follow their key at once. By
  // plain byte value "A B" would sort between "A" and "A\B", and the scans over a subtree would
  // stop too early.
  const auto rank = [](char c) { return c == '\\' ? -1 : static_cast<int>(static_cast<unsigned char>(LowerAscii(c))); };
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  // Paths share long beginnings spelled alike: equal bytes need no folding, eight at a time.
  std::size_t i = 0;
  for (std::uint64_t wa = 0, wb = 0; i + 8 <= n; i += 8) {
    std::memcpy(&wa, a.data() + i, 8);
    std::memcpy(&wb, b.data() + i, 8);
    // The blocks may differ in case alone, so the loop below goes over this block again byte by
    // byte. Only equality is tested here, so the machine's byte order does not matter.
    if (wa != wb) break;
  }
  for (; i < n; ++i) {
    if (a[i] == b[i]) continue;
    const int ra = rank(a[i]), rb = rank(b[i]);
    if (ra != rb) return ra < rb;
  }
  // With an equal beginning the shorter path comes first, which puts a parent before its children.
  // Paths that differ only in case compare as equivalent.
  return a.size() < b.size();
}

// The root, with the empty path, is stored from the start and sorts first; DeleteTree relies on
// finding it at begin().
RegistryHive::RegistryHive() { keys_.emplace(std::string(), Values()); }

// The empty path, the root, is valid. Expects a normalised path: an empty component between two
// separators would count towards the depth.
bool IsValidKeyPath(std::string_view path) {
  std::size_t depth = 0;
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    if (end - start > kMaxKeyNameLength || ++depth > kMaxKeyDepth) return false;
    start = end + 1;
  }
  return true;
}

bool RegistryHive::HasKey(std::string_view path) const {
  // Finds the key itself or else its first descendant: with only "A\B\C" stored, "A\B" lands on
  // that entry and so exists.
  auto it = keys_.lower_bound(path);
  return it != keys_.end() && IsSelfOrBelow(it->first, path);
}

// Also null for a key that exists only through keys below it, although HasKey is true for it.
const RegistryHive::Values* RegistryHive::FindValues(std::string_view path) const {
  auto it = keys_.find(path);
  return it == keys_.end() ? nullptr : &it->second;
}

std::string RegistryHive::SpelledAsStored(std::string_view path) const {
  // The deepest existing parent of `path` is spelled by a stored key beside the place `path` sorts into.
  auto it = keys_.lower_bound(path);
  std::string_view spelling;
  std::size_t shared = 0;
  if (it != keys_.end()) {
    shared = SharedComponentsLength(path, it->first);
    spelling = it->first;
  }
  if (it != keys_.begin()) {
    const std::string& before = std::prev(it)->first;
    if (const std::size_t length = SharedComponentsLength(path, before); length > shared) {
      shared = length;
      spelling = before;
    }
  }
  // With "Software\Orvex" stored, "SOFTWARE\orvex\New" shares 14 characters and becomes
  // "Software\Orvex\New". When nothing is shared the path stays as given.
  std::string spelled(spelling.substr(0, shared));
  spelled.append(path.substr(shared));
  return spelled;
}

bool RegistryHive::CreateKey(std::string_view path) {
  if (keys_.find(path) != keys_.end()) return false;
  // Must be asked before the insertion, after which it would be true in any case. A key that
  // existed only through its sub-keys gets its own entry, but the result is false.
  const bool existed = HasKey(path);
  keys_.emplace(SpelledAsStored(path), Values());
  return !existed;
}

// Makes the key when it is not stored, and returns whether the hive changed.
bool RegistryHive::SetValue(std::string_view path, std::string_view name, std::string_view data) {
  auto key = keys_.find(path);
  bool changed = false;
  if (key == keys_.end()) {
    changed = !HasKey(path);
    key = keys_.emplace(SpelledAsStored(path), Values()).first;
  }
  Values& values = key->second;
  auto it = values.find(name);
  if (it == values.end()) {
    values.emplace(std::string(name), std::string(data));
    return true;
  }
  // A key made just above has no values and has already returned, so equal data reports no change
  // here.
  if (it->second == data) return changed;
  it->second.assign(data);
  return true;
}

// The key stays even when its last value goes.
bool RegistryHive::DeleteValue(std::string_view path, std::string_view name) {
  auto key = keys_.find(path);
  if (key == keys_.end()) return false;
  auto it = key->second.find(name);
  if (it == key->second.end()) return false;
  key->second.erase(it);
  return true;
}

void RegistryHive::DeleteTree(std::string_view path) {
  if (path.empty()) {
    // Everything but the root goes; the root keeps its entry and loses only its values.
    keys_.erase(std::next(keys_.begin()), keys_.end());
    keys_.begin()->second.clear();
    return;
  }
  auto first = keys_.lower_bound(path);
  auto last = first;
  while (last != keys_.end() && IsSelfOrBelow(last->first, path)) ++last;
  if (first == last) return;
  // The parent existed through the keys removed here: it stays, spelled as they spelled it.
  const std::size_t parentLength = path.rfind('\\');
  // Copied before the erase, which destroys the entry it is read from. Deleting "a\b" when only
  // "A\B\C" is stored leaves "A".
  std::string parent = parentLength == std::string_view::npos ? std::string() : first->first.substr(0, parentLength);
  keys_.erase(first, last);
  if (!parent.empty() && !HasKey(parent)) keys_.emplace(std::move(parent), Values());
}

bool RegistryHive::HasSubKeys(std::string_view path) const {
  // upper_bound passes over the key's own entry, so the next one is its first descendant if it has
  // any.
  auto it = keys_.upper_bound(path);
  return it != keys_.end() && IsBelow(it->first, path);
}

std::vector<std::string> RegistryHive::SubKeys(std::string_view path) const {
  std::vector<std::string> names;
  if (!HasKey(path)) return names;
  // Drops the path and its separator; the root has neither. Below "A", the entry "A\B\C" is cut to
  // "B\C" and then to "B".
  const std::size_t skip = path.empty() ? 0 : path.size() + 1;
  for (auto it = keys_.upper_bound(path); it != keys_.end() && IsBelow(it->first, path); ++it) {
    std::string_view name = std::string_view(it->first).substr(skip);
    name = name.substr(0, name.find('\\'));
    // Keys below one sub-key follow each other: the sub-key is named once.
    if (names.empty() || !EqualsNoCase(names.back(), name)) names.emplace_back(name);
  }
  return names;
}

// The root comes first, as "[]". Parents without an entry are not written and exist again after
// Parse through the keys below them.
std::string RegistryHive::Serialise() const {
  std::string out(kHeader);
  out += '\n';
  for (const auto& [path, values] : keys_) {
    out += "\n[";
    EscapeKeyPath(path, out);
    out += "]\n";
    for (const auto& [name, data] : values) {
      EscapeQuoted(name, out);
      out += '=';
      EscapeQuoted(data, out);
      out += '\n';
    }
  }
  return out;
}

// Does not fail as a whole: unusable lines are dropped and counted. `badLines` may be null.
RegistryHive RegistryHive::Parse(std::string_view text, int* badLines) {
  RegistryHive hive;
  int bad = 0;
  std::string current;
  bool first = true;
  bool skipping = false;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > kMaxHiveLineLength) {
      ++bad;
      first = false;
      if (line.front() == '[') skipping = true;  // its values go with it
      continue;
    }
    if (first) {
      first = false;
      if (line == kHeader) continue;
      // The line is still read as an ordinary one below, so a text without the header loses no key
      // or value that stands in its first line.
      ++bad;
    }
    if (line.empty()) continue;
    if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
      auto path = UnescapeKeyPath(line.substr(1, line.size() - 2));
      if (path) current = NormaliseKeyPath(*path);
      if (!path || !IsValidKeyPath(current)) {
        // The values that follow would land in the wrong key: they are skipped with it.
        ++bad;
        skipping = true;
        continue;
      }
      skipping = false;
      hive.CreateKey(current);
      continue;
    }
    if (skipping) {
      ++bad;
      continue;
    }
    // `at` is carried through both reads: in "a"="b" the name leaves it at 3, on the '=', and the
    // data at 7, the end of the line. Anything behind the second quote makes the line bad.
    std::size_t at = 0;
    auto name = ReadQuoted(line, at);
    std::optional<std::string> data;
    if (name && at < line.size() && line[at] == '=') {
      ++at;
      data = ReadQuoted(line, at);
    }
    if (!data || at != line.size()) {
      ++bad;
      continue;
    }
    // Values ahead of the first key line go to the root, as `current` starts empty. When a name is
    // repeated in a key, the later line wins.
    hive.SetValue(current, *name, *data);
  }
  if (badLines != nullptr) *badLines = bad;
  return hive;
}

}  // namespace platform
