// Writes a file through a temporary file beside it that replaces the target only once every byte has been
// written and the file closed, so a failed write never destroys the previous file.
#pragma once

#include "platform/atomic_file.h"

using CSafeFileWriter = platform::AtomicFileWriter;
