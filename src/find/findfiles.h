// SPDX-License-Identifier: MIT
// The extended find over module files, without opening them in the IDE model: every occurrence of a text
// in a module's code, as the add-in's extended find lists them (the same matching, the same order,
// overlapping occurrences included), with its place in the code window and in the file. `quimbel find`
// and the language server's references share it.
//
// A search over a large group would spend nearly all its time building code lines it never looks at. So
// each module is searched as bytes for the text (letter case folded as Find folds it), and only the lines
// that can matter become code lines: the file's header, the declarations section, hidden attribute lines,
// lines that may open or close a procedure (their first word), continued lines, and the lines holding a
// candidate. The module's own parser and code engine then read those lines in their order, so that the
// procedure of a line comes out exactly as the IDE's ProcOfLine gives it, and the matcher behind Find
// decides every occurrence. Wildcard searches, searches of UTF-8 modules (--encoding utf-8), and files
// whose header this quick reading does not recognise are read whole.
#pragma once

#include "host/code/findmatcher.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace find {

/// One occurrence in a module file.
struct FileOccurrence {
  int codeLine = 0;  // in the code window (1-based)
  int fileLine = 0;  // in the file (1-based)
  int column = 0;    // of its first character in the line (1-based)
  int length = 0;    // in characters
  /// The procedure holding it, or "(Declarations)".
  QString procedure;
  /// The line without its leading and trailing blanks.
  QString text;
};

struct ScannedModule {
  /// Its VB_Name, else the file's base name.
  QString name;
  /// The file is UTF-8 with letters outside ASCII, read in the ANSI code page.
  bool looksLikeUtf8 = false;
  std::vector<FileOccurrence> occurrences;
};

class FileSearch {
 public:
  /// What to look for, as Find takes it. A wildcard pattern that Find refuses throws ide::Error 93. The
  /// files are read in the encoding in force (host::sourceEncoding()) when the search is made.
  FileSearch(const QString& text, bool wholeWord, bool matchCase, bool pattern);
  ~FileSearch();
  FileSearch(FileSearch&&) noexcept;
  FileSearch& operator=(FileSearch&&) noexcept;

  /// The occurrences in a module file's bytes; `path` gives the kind of module and names the file in
  /// messages. What the file layer refuses (not a text file, a line over 1023 characters, a broken header)
  /// throws ide::Error naming `path`.
  ScannedModule scan(const QByteArray& bytes, const QString& path) const;
  /// The same for the file at `path`, read first (a file that cannot be read throws too). Safe to call
  /// from several threads at once.
  ScannedModule scanFile(const QString& path) const;

  class ByteNeedle;

 private:
  host::FindMatcher m_matcher;
  /// Only for plain-text searches in the ANSI code page: what marks the lines worth decoding.
  std::unique_ptr<const ByteNeedle> m_needle;
};

}  // namespace find
