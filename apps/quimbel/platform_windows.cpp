// SPDX-License-Identifier: MIT
// The command-line tool on Windows.
#include "platform.h"

#include <cerrno>

#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

namespace cli::platform {

void prepareStandardStreams() {
  // The C runtime starts them in text mode, which would turn every LF written into CR LF and drop the
  // CR of every CR LF read: CRLF modules would come out with CR CR LF, and pkt-lines would break.
  for (std::FILE* stream : {stdin, stdout, stderr})
    _setmode(_fileno(stream), _O_BINARY);
}

std::vector<std::string> arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!wide) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> result;
  result.reserve(size_t(count));
  for (int i = 0; i < count; ++i)
    result.push_back(QString::fromWCharArray(wide[i]).toStdString());
  ::LocalFree(wide);
  return result;
}

namespace {

HANDLE handleOf(std::FILE* stream) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
}

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

bool writeText(std::FILE* stream, QByteArrayView text) {
  const HANDLE handle = handleOf(stream);
  if (!isConsole(handle))
    return std::fwrite(text.data(), 1, size_t(text.size()), stream) == size_t(text.size());
  // What the stream buffered goes first, so that the order stays.
  std::fflush(stream);
  const QString wide = QString::fromUtf8(text);
  const auto* data = reinterpret_cast<const wchar_t*>(wide.utf16());
  qsizetype left = wide.size();
  while (left > 0) {
    DWORD written = 0;
    const DWORD chunk = DWORD(std::min<qsizetype>(left, 8192));
    if (!::WriteConsoleW(handle, data, chunk, &written, nullptr) || written == 0) {
      errno = EIO;
      return false;
    }
    data += written;
    left -= written;
  }
  return true;
}

bool isTerminal(std::FILE* stream) {
  // Not _isatty(), which is true for the NUL device as well.
  return isConsole(handleOf(stream));
}

QString identityOf(const QString& path) {
  return path.toCaseFolded();
}

namespace {

bool sameLetter(QChar a, QChar b) {
  return a == b || a.toCaseFolded() == b.toCaseFolded();
}

/// `[...]` at `pattern[at]` (just after the bracket): whether `c` is in the set; `at` moves past the
/// closing bracket. False with `at` unchanged when there is no closing bracket (the bracket is a letter).
bool inSet(QStringView pattern, qsizetype& at, QChar c, bool& closed) {
  qsizetype i = at;
  const bool negated = i < pattern.size() && (pattern[i] == u'!' || pattern[i] == u'^');
  if (negated) ++i;
  bool found = false;
  bool first = true;
  for (; i < pattern.size() && (first || pattern[i] != u']'); ++i, first = false) {
    if (i + 2 < pattern.size() && pattern[i + 1] == u'-' && pattern[i + 2] != u']') {
      const char16_t low = pattern[i].toCaseFolded().unicode();
      const char16_t high = pattern[i + 2].toCaseFolded().unicode();
      const char16_t folded = c.toCaseFolded().unicode();
      found = found || (folded >= low && folded <= high);
      i += 2;
    } else {
      found = found || sameLetter(pattern[i], c);
    }
  }
  closed = i < pattern.size();
  if (!closed) return false;
  at = i + 1;
  return found != negated;
}

bool matchFrom(QStringView pattern, QStringView text) {
  qsizetype p = 0;
  qsizetype t = 0;
  // Where to go on after the last '*': the pattern just past it, and the text it has eaten up to.
  qsizetype starP = -1;
  qsizetype starT = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == u'*') {
      starP = ++p;
      starT = t;
      continue;
    }
    if (p < pattern.size()) {
      if (pattern[p] == u'?') {
        ++p;
        ++t;
        continue;
      }
      if (pattern[p] == u'[') {
        qsizetype at = p + 1;
        bool closed = false;
        if (inSet(pattern, at, text[t], closed)) {
          p = at;
          ++t;
          continue;
        }
        if (!closed && sameLetter(u'[', text[t])) {
          ++p;
          ++t;
          continue;
        }
      } else if (sameLetter(pattern[p], text[t])) {
        ++p;
        ++t;
        continue;
      }
    }
    if (starP < 0) return false;
    p = starP;
    t = ++starT;
  }
  while (p < pattern.size() && pattern[p] == u'*')
    ++p;
  return p == pattern.size();
}

}  // namespace

bool globMatches(const QString& pattern, const QString& path) {
  QString slashed = pattern;
  slashed.replace(u'\\', u'/');
  return matchFrom(slashed, QString(path).replace(u'\\', u'/'));
}

}  // namespace cli::platform
