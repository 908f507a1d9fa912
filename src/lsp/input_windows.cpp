// SPDX-License-Identifier: MIT
// Windows cannot wait on a pipe's data: the pipe editors start servers with is asked how much it holds,
// every few milliseconds until the limit. A console is waited on; a file always has its bytes.
#include "lsp/input.h"

#include <algorithm>

#include <io.h>
#include <windows.h>

namespace lsp {

Input waitForInput(int descriptor, std::chrono::milliseconds limit) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
  if (handle == INVALID_HANDLE_VALUE) return Input::Failed;
  switch (::GetFileType(handle)) {
    case FILE_TYPE_PIPE: {
      const auto deadline = std::chrono::steady_clock::now() + limit;
      for (;;) {
        DWORD available = 0;
        // A pipe whose writer has gone fails here; the read then says it ended.
        if (!::PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr) || available > 0)
          return Input::Ready;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return Input::TimedOut;
        ::Sleep(DWORD(std::min<long long>(left.count(), 5)));
      }
    }
    case FILE_TYPE_CHAR:
      return ::WaitForSingleObject(handle, DWORD(limit.count())) == WAIT_OBJECT_0 ? Input::Ready
                                                                                  : Input::TimedOut;
    default:
      return Input::Ready;
  }
}

}  // namespace lsp
