// The message a second start sends to the running program: its arguments as one length-framed block.
// A 32-bit little-endian byte count n, then n bytes: each argument followed by a zero byte, and one
// further zero byte ending the list. The running copy answers with one byte once it decides: it took the
// block (and runs it now), or it is closing and takes nothing more.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Blocks larger than this are refused, whoever sent them.
inline constexpr uint32_t kMaxHandOffBytes = 1u << 20;

// The running copy's answers.
inline constexpr char kHandOffTaken = 1;
inline constexpr char kHandOffClosing = 2;

// The clipboard format of the picture another program asks the running copy to open as a new document
// (the command "/PASTEPICTURE"): a packed device-independent bitmap.
inline constexpr const char* kHandOffPictureFormat = "OrvexKyPicture";

std::vector<uint8_t> EncodeHandOff(const std::vector<std::string>& arguments);

// What a buffer holds so far.
enum class HandOffStatus { kIncomplete, kComplete, kRefused };

// Reads one block from the front of the buffer. A count over the limit, or a body that is not a list of
// zero-terminated texts ended by an empty one, is refused; nothing is read past the count.
HandOffStatus DecodeHandOff(const std::vector<uint8_t>& buffer, std::vector<std::string>* arguments);
