#include "app/desktop/hand_off.h"

std::vector<uint8_t> EncodeHandOff(const std::vector<std::string>& arguments) {
  std::vector<uint8_t> body;
  for (const std::string& argument : arguments) {
    // An argument cannot carry a zero byte through a command line; cut there as exec would have.
    const std::string text = argument.substr(0, argument.find('\0'));
    if (text.empty()) continue;
    body.insert(body.end(), text.begin(), text.end());
    body.push_back(0);
  }
  body.push_back(0);
  const auto n = static_cast<uint32_t>(body.size());
  const uint8_t count[4] = {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n >> 16),
                            static_cast<uint8_t>(n >> 24)};
  body.insert(body.begin(), count, count + 4);
  return body;
}

HandOffStatus DecodeHandOff(const std::vector<uint8_t>& buffer, std::vector<std::string>* arguments) {
  if (buffer.size() < 4) return HandOffStatus::kIncomplete;
  const uint32_t n = buffer[0] | buffer[1] << 8 | buffer[2] << 16 | static_cast<uint32_t>(buffer[3]) << 24;
  if (n == 0 || n > kMaxHandOffBytes) return HandOffStatus::kRefused;
  if (buffer.size() - 4 < n) return HandOffStatus::kIncomplete;
  const uint8_t* body = buffer.data() + 4;
  // The body must end with the empty text that closes the list: two zero bytes, or one alone.
  if (body[n - 1] != 0 || (n > 1 && body[n - 2] != 0)) return HandOffStatus::kRefused;
  std::vector<std::string> parsed;
  size_t start = 0;
  for (size_t i = 0; i + 1 < n; ++i) {
    if (body[i] != 0) continue;
    if (i == start) return HandOffStatus::kRefused;  // an empty text before the end
    parsed.emplace_back(reinterpret_cast<const char*>(body + start), i - start);
    start = i + 1;
  }
  *arguments = std::move(parsed);
  return HandOffStatus::kComplete;
}
