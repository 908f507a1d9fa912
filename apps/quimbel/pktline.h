// SPDX-License-Identifier: MIT
// git's pkt-line framing, as its long-running filter process speaks it: each packet is four hexadecimal
// digits giving its length (the four included) and then its data; "0000", a flush packet, ends a list.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <variant>

namespace cli::pktline {

/// The most data one packet carries: 65520 bytes a packet, its length included.
inline constexpr qsizetype kMaxData = 65516;

struct Packet {
  enum class Kind {
    Data,
    Flush,
    End,  // the input ended where a packet would begin
  };
  Kind kind = Kind::Data;
  QByteArray data;
};

/// Reads packets from a file descriptor, which it neither owns nor closes.
class Reader {
 public:
  explicit Reader(int descriptor) : m_descriptor(descriptor) {}

  /// The next packet, or what is wrong with the stream: a length that is not four hexadecimal digits, one
  /// the protocol does not use (1 to 3, more than 65520), the input ending inside a packet, a read error.
  std::variant<Packet, QString> read();

 private:
  /// Makes `count` bytes available from m_next; false when the input ends first (m_error on a failure).
  bool fill(qsizetype count);

  int m_descriptor;
  QByteArray m_buffer;
  qsizetype m_next = 0;
  QString m_error;
};

/// Queues packets for a file descriptor, which it neither owns nor closes, and sends them together.
class Writer {
 public:
  explicit Writer(int descriptor) : m_descriptor(descriptor) {}

  /// A text packet: `line` and a line feed.
  void text(QByteArrayView line);
  /// `bytes` in as many packets as they need (none when empty).
  void data(QByteArrayView bytes);
  void flush();
  /// Writes what was queued; on failure, what went wrong.
  std::optional<QString> send();

 private:
  void packet(QByteArrayView payload);

  int m_descriptor;
  QByteArray m_queued;
};

}  // namespace cli::pktline
