#include "dialogs/dialog_errors.h"

#include <new>

#include "picture/number_texts.h"
#include "platform/ui_hooks.h"

namespace {

std::string SizedOutOfMemoryText(const RefusedPicture& refused) {
  const std::string size = std::string(kOutOfMemoryText) + "\n" + std::to_string(refused.width) + " x " +
                           std::to_string(refused.height) + " pixels take " + FormatByteSize(refused.bytes, false);
  // A picture the system itself refused, whatever the machine's figure of available memory.
  if (refused.available == 0) return size + ".";
  return size + "; the machine has " + FormatByteSize(refused.available, false) + " available.";
}

}  // namespace

std::string OutOfMemoryText(const std::optional<RefusedPicture>& refused) {
  if (!refused) return kOutOfMemoryText;
  // Naming the size takes memory too: without it the message says no more than that there is none.
  try {
    return SizedOutOfMemoryText(*refused);
  } catch (const std::bad_alloc&) {
    return kOutOfMemoryText;
  }
}

void ShowOutOfMemory(const std::optional<RefusedPicture>& refused) {
  platform::Ui().MessageBox("Orvex Ky", OutOfMemoryText(refused).c_str(), false, true, false);
}
