// SPDX-License-Identifier: MIT
// Names as escaped UTF-8, the same on every system; what stands at a path is asked of the system in
// paths_posix.cpp and paths_windows.cpp.
#include "fileio/paths.h"

namespace fileio {

// The lead byte fixes the length and the range of the second byte, so overlong forms, surrogates
// and values past U+10FFFF get 0, like stray continuation bytes and the leads 0xC0, 0xC1 and 0xF5
// to 0xFF; E0 9F 80 fails because 0x9F is below 0xA0.
qsizetype utf8SequenceLength(const unsigned char* in, qsizetype i, qsizetype size) {
  const unsigned char lead = in[i];
  qsizetype length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  // The length is checked against size before any later byte is read, so a sequence cut off at the
  // end returns 0 without reading past the bytes.
  if (i + length > size || in[i + 1] < low || in[i + 1] > high) return 0;
  for (qsizetype k = 2; k < length; ++k)
    if ((in[i + k] & 0xC0) != 0x80) return 0;
  return length;
}

QString decodeEscapedUtf8(QByteArrayView bytes) {
  QString text;
  text.reserve(bytes.size());
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  for (qsizetype i = 0, size = bytes.size(); i < size;) {
    if (in[i] < 0x80) {
      text += QChar(in[i++]);
      continue;
    }
    const qsizetype length = utf8SequenceLength(in, i, size);
    if (length == 0) {
      // Only the lead byte is escaped and decoding goes on at the next byte: E9 61 gives U+DCE9
      // then 'a', since 0x61 is no continuation byte.
      text += QChar(char16_t(0xDC00 + in[i++]));
      continue;
    }
    // The mask keeps the lead's payload bits (0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes): C3 A9 gives
    // (0x03 << 6) | 0x29 = U+00E9.
    char32_t code = in[i] & (0xFF >> (length + 1));
    for (qsizetype k = 1; k < length; ++k)
      code = (code << 6) | (in[i + k] & 0x3F);
    text += QChar::fromUcs4(code);
    i += length;
  }
  return text;
}

bool appendEscapedUtf8(QByteArray& out, QStringView text, qsizetype* firstBad) {
  for (qsizetype i = 0, size = text.size(); i < size; ++i) {
    const char16_t c = text[i].unicode();
    char32_t code = c;
    if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(text[i + 1].unicode())) {
      code = QChar::surrogateToUcs4(c, text[++i].unicode());
    } else if (c >= 0xDC80 && c <= 0xDCFF) {
      out += char(c - 0xDC00);  // a byte that was not valid UTF-8
      continue;
    } else if (QChar::isSurrogate(c)) {
      if (firstBad) *firstBad = i;
      return false;
    }
    if (code < 0x80) {
      out += char(code);
    } else if (code < 0x800) {
      out += char(0xC0 | (code >> 6));
      out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += char(0xE0 | (code >> 12));
      out += char(0x80 | ((code >> 6) & 0x3F));
      out += char(0x80 | (code & 0x3F));
    } else {
      out += char(0xF0 | (code >> 18));
      out += char(0x80 | ((code >> 12) & 0x3F));
      out += char(0x80 | ((code >> 6) & 0x3F));
      out += char(0x80 | (code & 0x3F));
    }
  }
  return true;
}

QByteArray encodePath(QStringView path) {
  QByteArray out;
  out.reserve(path.size());
  // A failed call has already appended the text before the bad index, which counts from `from`;
  // the U+FFFD bytes take its place and the next call starts just after it, so "a", U+D800, "b"
  // gives 61 EF BF BD 62.
  for (qsizetype from = 0, bad = -1; from < path.size(); from += bad + 1) {
    bad = -1;
    if (appendEscapedUtf8(out, path.sliced(from), &bad)) break;
    out += "\xEF\xBF\xBD";
  }
  return out;
}

}  // namespace fileio
