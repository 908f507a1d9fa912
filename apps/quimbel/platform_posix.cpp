// SPDX-License-Identifier: MIT
// The command-line tool on POSIX systems.
#include "platform.h"

#include "fileio/paths.h"

#include <cerrno>

#include <fcntl.h>
#include <fnmatch.h>
#include <unistd.h>

namespace cli::platform {

void prepareStandardStreams() {
  for (const int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    // Skips descriptors that are open, and any whose check failed for a reason other than EBADF.
    if (::fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    // open takes the lowest free descriptor, usually the closed one itself, so dup2 is needed only
    // when it lands elsewhere. stdin gets write-only and the outputs read-only, so any use fails.
    const int opened = ::open("/dev/null", descriptor == STDIN_FILENO ? O_WRONLY : O_RDONLY);
    if (opened >= 0 && opened != descriptor) {
      ::dup2(opened, descriptor);
      ::close(opened);
    }
  }
}

std::vector<std::string> arguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

bool writeText(std::FILE* stream, QByteArrayView text) {
  return std::fwrite(text.data(), 1, size_t(text.size()), stream) == size_t(text.size());
}

bool isTerminal(std::FILE* stream) {
  return ::isatty(::fileno(stream)) != 0;
}

QString identityOf(const QString& path) {
  return path;
}

bool globMatches(const QString& pattern, const QString& path) {
  // Flags 0 means no FNM_PATHNAME, so '*' also matches '/'. Both strings go through
  // fileio::encodePath so they match the bytes file names use.
  return ::fnmatch(fileio::encodePath(pattern).constData(), fileio::encodePath(path).constData(), 0) == 0;
}

}  // namespace cli::platform
