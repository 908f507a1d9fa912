// SPDX-License-Identifier: MIT
#include "lsp/input.h"

#include <cerrno>

#include <poll.h>

namespace lsp {

Input waitForInput(int descriptor, std::chrono::milliseconds limit) {
  pollfd ready{descriptor, POLLIN, 0};
  const int polled = ::poll(&ready, 1, int(limit.count()));
  // A signal that cuts the wait short is reported as a timeout rather than a failure.
  if (polled < 0) return errno == EINTR ? Input::TimedOut : Input::Failed;
  return polled == 0 ? Input::TimedOut : Input::Ready;
}

}  // namespace lsp
