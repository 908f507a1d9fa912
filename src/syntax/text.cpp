// SPDX-License-Identifier: MIT
#include "syntax/text.h"

#include <QString>

namespace syntax {
namespace {

/// For each Windows-1252 byte: bit 0 when it decodes to an identifier character, bit 1 to a letter.
const std::array<unsigned char, 256>& ansiClasses() {
  static const std::array<unsigned char, 256> classes = [] {
    std::array<unsigned char, 256> table{};
    for (int b = 0; b < 256; ++b) {
      // The five bytes the code page leaves undefined are C1 controls: no letters.
      const char16_t c = windows1252Char(static_cast<unsigned char>(b));
      table[size_t(b)] = (isIdentifierChar(c) ? 1 : 0) | (isIdentifierStart(c) ? 2 : 0);
    }
    return table;
  }();
  return classes;
}

}  // namespace

bool isIdentifierChar(char byte) noexcept {
  return ansiClasses()[static_cast<unsigned char>(byte)] & 1;
}

bool isIdentifierStart(char byte) noexcept {
  return ansiClasses()[static_cast<unsigned char>(byte)] & 2;
}

QString foldedName(QStringView name) {
  QString folded(name.size(), Qt::Uninitialized);
  char16_t* out = reinterpret_cast<char16_t*>(folded.data());
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t c = name[i].unicode();
    if (c >= 0x80) return name.toString().toCaseFolded();
    out[i] = c >= u'A' && c <= u'Z' ? char16_t(c | 0x20) : c;
  }
  return folded;
}

bool isNumeric(QStringView text) noexcept {
  const QStringView t = trimmedView(text);
  qsizetype i = 0;
  if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) ++i;
  bool digit = false;
  bool point = false;
  for (; i < t.size(); ++i) {
    const char16_t c = t[i].unicode();
    if (isDigit(c)) {
      digit = true;
    } else if (c == u'.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

}  // namespace syntax
