// The size of every path buffer a caller hands to a dialog or a host service to receive a path. A path
// that does not fit, with its terminating zero, is refused rather than cut: a cut path names another file.
#ifndef ORVEX_INCLUDE_PATH_BUFFER_H
#define ORVEX_INCLUDE_PATH_BUFFER_H

enum { kOvxPathBufferSize = 4096 };

#endif
