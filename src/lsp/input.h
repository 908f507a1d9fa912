// SPDX-License-Identifier: MIT
// Waiting for the client's next bytes with a time limit, so that work left for later runs when it is due.
// One implementation per system (input_posix.cpp: poll; input_windows.cpp: the pipe or console handle
// behind the descriptor).
#pragma once

#include <chrono>

namespace lsp {

enum class Input { Ready, TimedOut, Failed };

/// Waits until `descriptor` has bytes to read (or has ended, which the read then tells), at most `limit`.
Input waitForInput(int descriptor, std::chrono::milliseconds limit);

}  // namespace lsp
