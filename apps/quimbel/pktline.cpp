// SPDX-License-Identifier: MIT
#include "pktline.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace cli::pktline {

namespace {

// The four hexadecimal digits that start every packet and count towards its length; any nonzero
// length below this cannot be a valid packet.
constexpr qsizetype kHeader = 4;
// The least that each read asks for, so that a run of short packets is served from one read
// instead of one read per packet.
constexpr qsizetype kReadChunk = 1 << 16;

QString systemError() {
  return QString::fromLocal8Bit(std::strerror(errno));
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool Reader::fill(qsizetype count) {
  if (m_buffer.size() - m_next >= count) return true;
  // What was read already goes to the front, so that the buffer never grows past one packet and a chunk.
  m_buffer.remove(0, m_next);
  m_next = 0;
  while (m_buffer.size() < count) {
    const qsizetype had = m_buffer.size();
    // The buffer grows by whatever is still missing or by one chunk, whichever is larger. For
    // example, 10 missing bytes leave room for 65536, and 70000 missing bytes leave room for
    // 70000.
    m_buffer.resize(had + std::max(count - had, kReadChunk));
    const ssize_t got = ::read(m_descriptor, m_buffer.data() + had, size_t(m_buffer.size() - had));
    // Shrinks back to the bytes actually read. On end of input or an error `got` is not positive,
    // so only the earlier bytes stay.
    m_buffer.resize(had + std::max<ssize_t>(got, 0));
    if (got > 0) continue;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) m_error = QStringLiteral("cannot read standard input: %1").arg(systemError());
    // Reached on end of input (read returned 0) or on an error other than EINTR. m_error is set
    // only in the error case, which read() uses to tell the two apart.
    return false;
  }
  return true;
}

std::variant<Packet, QString> Reader::read() {
  if (!fill(kHeader)) {
    if (!m_error.isEmpty()) return m_error;
    // End only when not one byte of a header was left over; a partial header is an error.
    if (m_buffer.size() == m_next) return Packet{Packet::Kind::End, {}};
    return QStringLiteral("the input ended inside a packet's length");
  }
  const QByteArrayView header = QByteArrayView(m_buffer).sliced(m_next, kHeader);
  qsizetype length = 0;
  for (const char c : header) {
    const int digit = hexDigit(c);
    if (digit < 0)
      return QStringLiteral("'%1' is not a packet length (four hexadecimal digits)")
          .arg(QString::fromLatin1(header.toByteArray().toPercentEncoding(" ")));
    // Most significant digit first, either letter case: "001e" gives 0*4096 + 0*256 + 1*16 + 14 =
    // 30, which is 26 bytes of data.
    length = length * 16 + digit;
  }
  // Moved past the header before the flush case returns, so the next read starts after "0000".
  m_next += kHeader;
  if (length == 0) return Packet{Packet::Kind::Flush, {}};
  // Lengths 1 to 3 are shorter than their own header. "fff5" is 65525, which is 65521 bytes of
  // data, more than kMaxData allows.
  if (length < kHeader || length - kHeader > kMaxData)
    return QStringLiteral("a packet of length %1, which the filter protocol does not use").arg(length);
  if (!fill(length - kHeader))
    return m_error.isEmpty() ? QStringLiteral("the input ended inside a packet") : m_error;
  // Taken before m_next moves past it, since the next fill removes consumed bytes from the front
  // of the buffer.
  Packet packet{Packet::Kind::Data, m_buffer.sliced(m_next, length - kHeader)};
  m_next += length - kHeader;
  return packet;
}

void Writer::packet(QByteArrayView payload) {
  static constexpr char kDigits[] = "0123456789abcdef";
  const qsizetype length = payload.size() + kHeader;
  for (int shift = 12; shift >= 0; shift -= 4)
    m_queued += kDigits[(length >> shift) & 0xF];
  m_queued += payload;
}

void Writer::text(QByteArrayView line) {
  packet(line.toByteArray() + '\n');
}

void Writer::data(QByteArrayView bytes) {
  for (qsizetype at = 0; at < bytes.size(); at += kMaxData)
    packet(bytes.sliced(at, std::min(kMaxData, bytes.size() - at)));
}

void Writer::flush() {
  m_queued += "0000";
}

std::optional<QString> Writer::send() {
  qsizetype written = 0;
  while (written < m_queued.size()) {
    const ssize_t done =
        ::write(m_descriptor, m_queued.constData() + written, size_t(m_queued.size() - written));
    if (done < 0 && errno == EINTR) continue;
    // A write of zero bytes is treated as a failure, so the loop cannot spin without progress. The
    // queue is dropped on failure too, so a later send does not repeat part of it.
    if (done <= 0) {
      m_queued.clear();
      return QStringLiteral("cannot write to standard output: %1").arg(systemError());
    }
    written += done;
  }
  m_queued.clear();
  return std::nullopt;
}

}  // namespace cli::pktline
