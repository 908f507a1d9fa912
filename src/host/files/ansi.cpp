// SPDX-License-Identifier: MIT
// Windows-1252 through two small tables: one lookup per byte when reading, and when writing one range check
// per character with a switch only for the 27 characters the code page places in 0x80..0x9F.
#include "host/files/ansi.h"

#include "fileio/paths.h"
#include "syntax/text.h"

#include <algorithm>

#include <array>
#include <atomic>
#include <cstring>

namespace host {
namespace {

std::atomic<SourceEncoding> g_encoding{SourceEncoding::Ansi};

constexpr std::array<char16_t, 256> makeDecodeTable() {
  std::array<char16_t, 256> table{};
  for (int byte = 0; byte < 256; ++byte)
    table[byte] = syntax::windows1252Char(static_cast<unsigned char>(byte));
  return table;
}

constexpr std::array<char16_t, 256> kDecodeTable = makeDecodeTable();

/// The byte of a character outside 0x00..0x7F and 0xA0..0xFF, or -1.
int encodeSpecial(char16_t character) {
  switch (character) {
    case 0x20AC:
      return 0x80;
    case 0x0081:
      return 0x81;
    case 0x201A:
      return 0x82;
    case 0x0192:
      return 0x83;
    case 0x201E:
      return 0x84;
    case 0x2026:
      return 0x85;
    case 0x2020:
      return 0x86;
    case 0x2021:
      return 0x87;
    case 0x02C6:
      return 0x88;
    case 0x2030:
      return 0x89;
    case 0x0160:
      return 0x8A;
    case 0x2039:
      return 0x8B;
    case 0x0152:
      return 0x8C;
    case 0x008D:
      return 0x8D;
    case 0x017D:
      return 0x8E;
    case 0x008F:
      return 0x8F;
    case 0x0090:
      return 0x90;
    case 0x2018:
      return 0x91;
    case 0x2019:
      return 0x92;
    case 0x201C:
      return 0x93;
    case 0x201D:
      return 0x94;
    case 0x2022:
      return 0x95;
    case 0x2013:
      return 0x96;
    case 0x2014:
      return 0x97;
    case 0x02DC:
      return 0x98;
    case 0x2122:
      return 0x99;
    case 0x0161:
      return 0x9A;
    case 0x203A:
      return 0x9B;
    case 0x0153:
      return 0x9C;
    case 0x009D:
      return 0x9D;
    case 0x017E:
      return 0x9E;
    case 0x0178:
      return 0x9F;
    default:
      return -1;
  }
}

}  // namespace

SourceEncoding setSourceEncoding(SourceEncoding encoding) {
  return g_encoding.exchange(encoding);
}

SourceEncoding sourceEncoding() {
  return g_encoding.load(std::memory_order_relaxed);
}

bool looksLikeUtf8(QByteArrayView bytes) {
  // A byte-order mark alone holds no letter that reads as two.
  if (bytes.startsWith("\xEF\xBB\xBF")) bytes = bytes.sliced(3);
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  bool wide = false;
  for (qsizetype i = 0, size = bytes.size(); i < size;) {
    if (in[i] < 0x80) {
      ++i;
      continue;
    }
    const qsizetype length = fileio::utf8SequenceLength(in, i, size);
    if (length == 0) return false;
    wide = true;
    i += length;
  }
  return wide;
}

QString decodeAnsi(QByteArrayView bytes) {
  if (sourceEncoding() == SourceEncoding::Utf8) return fileio::decodeEscapedUtf8(bytes);
  return decodeWindows1252(bytes);
}

QString decodeWindows1252(QByteArrayView bytes) {
  const qsizetype size = bytes.size();
  QString text(size, Qt::Uninitialized);
  char16_t* out = reinterpret_cast<char16_t*>(text.data());
  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  // Code is nearly all ASCII: blocks of a fixed size widen in a loop the compiler vectorises, and go
  // through the table (whose lookups it cannot vectorise) only when they hold a byte above 0x7F.
  constexpr qsizetype kBlock = 16;
  qsizetype i = 0;
  for (; i + kBlock <= size; i += kBlock) {
    // Copied in and out through local blocks, which the compiler knows alias nothing.
    unsigned char block[kBlock];
    std::memcpy(block, in + i, sizeof block);
    char16_t wide[kBlock];
    unsigned char seen = 0;
    for (qsizetype k = 0; k < kBlock; ++k) {
      wide[k] = block[k];
      seen |= block[k];
    }
    if (seen >= 0x80) {
      for (qsizetype k = 0; k < kBlock; ++k)
        wide[k] = kDecodeTable[block[k]];
    }
    std::memcpy(out + i, wide, sizeof wide);
  }
  for (; i < size; ++i)
    out[i] = kDecodeTable[in[i]];
  return text;
}

bool appendAnsi(QByteArray& out, QStringView text, qsizetype* firstBad) {
  if (sourceEncoding() == SourceEncoding::Utf8) return fileio::appendEscapedUtf8(out, text, firstBad);
  const qsizetype start = out.size();
  const qsizetype size = text.size();
  out.resize(start + size);
  char* target = out.data() + start;
  const char16_t* source = text.utf16();
  // Code is nearly all ASCII: blocks of a fixed size are narrowed in a loop the compiler vectorises, and
  // gone over character by character only when something above 0x7F was in them.
  constexpr qsizetype kBlock = 16;
  const auto narrowSpecials = [&](qsizetype from, qsizetype to) {
    for (qsizetype i = from; i < to; ++i) {
      const char16_t character = source[i];
      if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) continue;
      const int byte = encodeSpecial(character);
      if (byte < 0) {
        out.resize(start + i);
        if (firstBad) *firstBad = i;
        return false;
      }
      target[i] = static_cast<char>(byte);
    }
    return true;
  };
  qsizetype from = 0;
  for (; from + kBlock <= size; from += kBlock) {
    // Copied in and out through local blocks, which the compiler knows alias nothing.
    char16_t block[kBlock];
    std::memcpy(block, source + from, sizeof block);
    char narrow[kBlock];
    char16_t seen = 0;
    for (qsizetype k = 0; k < kBlock; ++k) {
      narrow[k] = static_cast<char>(block[k]);
      seen |= block[k];
    }
    std::memcpy(target + from, narrow, sizeof narrow);
    if (seen >= 0x80 && !narrowSpecials(from, from + kBlock)) return false;
  }
  char16_t seen = 0;
  for (qsizetype i = from; i < size; ++i) {
    target[i] = static_cast<char>(source[i]);
    seen |= source[i];
  }
  return seen < 0x80 || narrowSpecials(from, size);
}

std::optional<QByteArray> encodeAnsi(QStringView text, qsizetype* firstBad) {
  QByteArray bytes;
  if (!appendAnsi(bytes, text, firstBad)) return std::nullopt;
  return bytes;
}

}  // namespace host
