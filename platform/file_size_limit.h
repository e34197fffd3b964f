// The file-size limit (ulimit -f) as a failed write: a write past it then fails with EFBIG, so that what
// was writing says it failed and cleans up, instead of SIGXFSZ ending the process on the spot.
#pragma once

namespace platform {

// Installs a handler that does nothing for SIGXFSZ; unlike ignoring the signal, it is not handed on to the
// programs this one starts.
void SurviveTheFileSizeLimit();

}  // namespace platform
