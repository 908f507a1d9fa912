// SPDX-License-Identifier: MIT
// File names and other text that must survive as the bytes they were. A name on disk is bytes: most are
// UTF-8, but archives from old Windows machines leave names in the ANSI code page, which are not. Each byte
// that is no part of valid UTF-8 is held as a character of its own, U+DC00 plus its value (a lone low
// surrogate, which valid UTF-8 never gives), and written back as that byte: every name read from a folder
// or the command line opens again and prints as it was.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <vector>

namespace fileio {

/// The length of the valid UTF-8 sequence that starts at `in[i]` with a byte above 0x7F (2 to 4), or 0.
qsizetype utf8SequenceLength(const unsigned char* in, qsizetype i, qsizetype size);

/// `bytes` as UTF-8, each byte of no valid sequence as U+DC00 plus its value.
QString decodeEscapedUtf8(QByteArrayView bytes);

/// Appends `text` as UTF-8 to `out`, U+DC80..U+DCFF as the byte each stands for; false (with `out` partly
/// appended, `firstBad` the index) at another lone surrogate, which stands for nothing.
bool appendEscapedUtf8(QByteArray& out, QStringView text, qsizetype* firstBad = nullptr);

/// A name as the system gave it, and back; a lone surrogate that stands for no byte becomes U+FFFD's
/// bytes, naming no file that exists.
inline QString decodePath(QByteArrayView native) {
  return decodeEscapedUtf8(native);
}
QByteArray encodePath(QStringView path);

/// What stands at a path.
enum class EntryKind { Missing, File, Folder, Link, Other };

/// What stands at `path` itself: a link is a Link.
EntryKind entryKind(const QString& path);
/// What `path` leads to, through links: Missing for a link that leads nowhere.
EntryKind targetKind(const QString& path);
inline bool exists(const QString& path) {
  return targetKind(path) != EntryKind::Missing;
}

struct FolderEntry {
  QString name;
  EntryKind kind = EntryKind::Missing;  // as entryKind says: a link is a Link
};
/// The entries of a folder but "." and "..", in no order; none when it cannot be read.
std::vector<FolderEntry> listFolder(const QString& folder);

/// The absolute path without links, "." or ".." (its absolute path when it does not exist).
QString canonicalPath(const QString& path);

/// `path` (absolute, clean, with forward slashes) with each name spelt as on disk where it exists. Windows
/// finds a file whatever the letter case of its path; elsewhere `path` as it is.
QString diskSpelling(const QString& path);

/// `path` made absolute from the current folder and without "." or "..", spelled as given: QFileInfo
/// makes a name that is not UTF-8 absolute through its own encoding, which loses its bytes.
QString absolutePath(const QString& path);

}  // namespace fileio
