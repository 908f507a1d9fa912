// SPDX-License-Identifier: MIT
// What the command-line tool does differently on each system: the standard streams, the command line's
// text, the console, and how a glob matches a path. One implementation per system
// (platform_posix.cpp, platform_windows.cpp), chosen by CMake; the commands see only this.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdio>
#include <string>
#include <vector>

namespace cli::platform {

/// Makes the standard streams fit for the tool, before anything is read or written. POSIX: a closed one
/// gets /dev/null opened the wrong way round, so that writing to it fails (and is reported) instead of
/// reaching the first file the tool opens. Windows: all three carry bytes as they are (binary mode), as
/// git filters and editors pipe CRLF text, of which no CR may be added or lost.
void prepareStandardStreams();

/// The command line, each argument as UTF-8 (Windows: from the UTF-16 command line, so that file names
/// outside the ANSI code page arrive whole).
std::vector<std::string> arguments(int argc, char** argv);

/// Writes text in the tool's output encoding (fileio::encodePath) to `stream`. A Windows console gets them as
/// UTF-16, so that accented letters read right in cmd, PowerShell and Windows Terminal whatever the console's
/// code page; anything else gets the bytes. False when the write failed (errno set).
bool writeText(std::FILE* stream, QByteArrayView text);

/// Whether `stream` is a terminal the progress bar can be drawn on (carriage returns redraw its line).
bool isTerminal(std::FILE* stream);

/// A path as it identifies its file: Windows file names ignore letter case, so there it is folded to one.
QString identityOf(const QString& path);

/// Whether the glob `pattern` matches `path` (a name, or a path with '/' between folders) as the shell
/// does, '*' crossing folders. Windows: letter case does not matter and '\' separates folders, as in the
/// file names themselves.
bool globMatches(const QString& pattern, const QString& path);

}  // namespace cli::platform
