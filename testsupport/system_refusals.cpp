/*
 * Narrows what the kernel grants the calling thread, by a seccomp filter on one system call or by
 * clearing capabilities.
 */
#include "testsupport/system_refusals.h"

#include <linux/capability.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace testsupport {

bool FailSystemCall(long number, int error) {
  // Loads the call's number and compares it: a match runs the next statement, which returns the
  // error without performing the call; otherwise one statement is skipped and the call is allowed.
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(number), 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<std::uint32_t>(error) & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  // Without new privileges any user may install a filter; it is not undone by starting a program.
  return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

bool MeetFilePermissions() {
  // Version 3 spreads the capabilities over two 32-bit words, hence two data elements; pid 0 means
  // the calling thread.
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2] = {};
  if (syscall(SYS_capget, &header, data) != 0) return false;
  for (const int right : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
    data[right / 32].effective &= ~(1u << (right % 32));
  return syscall(SYS_capset, &header, data) == 0;
}

}  // namespace testsupport
