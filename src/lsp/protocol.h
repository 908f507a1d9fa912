// SPDX-License-Identifier: MIT
// The wire of the language server: messages framed by a Content-Length header on a byte stream, and the
// JSON-RPC replies and error codes the protocol defines.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace lsp {

/// The JSON-RPC and protocol error codes the server answers with.
enum ErrorCode : int {
  kParseError = -32700,
  kInvalidRequest = -32600,
  kMethodNotFound = -32601,
  kInvalidParams = -32602,
  kInternalError = -32603,
  kServerNotInitialized = -32002,
  kRequestFailed = -32803,
};

/// A request that failed: its code and a message for the user.
struct Failure {
  int code = kRequestFailed;
  QString message;
};

/// Cuts a byte stream into the messages its headers frame. Bytes are fed as they arrive; each complete
/// message body comes out once, and each byte is looked at a bounded number of times however the stream is
/// cut. Lines may end with CR LF or LF alone. A header that frames no message (no usable Content-Length, a
/// line that is no header, a header block over 64 KiB, a length that runs into the next header) is
/// reported once, and the bytes up to the next Content-Length header are skipped: one bad message never
/// stops the stream.
class MessageReader {
 public:
  void feed(QByteArrayView bytes);
  /// The next body, or nothing until more bytes arrive. `framingError`, when given, is set to why bytes
  /// were skipped, or emptied; a reader that reports one has more to say: call again.
  std::optional<QByteArray> next(QString* framingError = nullptr);

 private:
  enum class Mode { Header, Body, Skip };
  /// Starts skipping at `from` (a header may begin there); the error is reported unless the reader is
  /// skipping already, so that one stretch of garbage is answered once.
  bool skipFrom(qsizetype from, QString why, QString* framingError);
  void startHeader(qsizetype at);

  QByteArray m_buffer;
  qsizetype m_start = 0;    // the first byte not consumed: a header block's, a body's or the next to skip
  qsizetype m_line = 0;     // the header line being read
  qsizetype m_scanned = 0;  // bytes before this one were searched already
  Mode m_mode = Mode::Header;
  qint64 m_length = -1;     // the header's Content-Length, -1 before one is read
  QString m_bad;            // why the header block being read frames no message
  bool m_skipping = false;  // no message framed since the last error reported
};

/// The frame of one outgoing message body.
QByteArray frame(QByteArrayView body);

/// Message bodies (compact JSON). A result may come as JSON text already written (a long list of edits is
/// written straight into text, not built as objects first).
QByteArray response(const QJsonValue& id, const QJsonValue& result);
QByteArray response(const QJsonValue& id, QByteArrayView resultJson);
QByteArray errorResponse(const QJsonValue& id, const Failure& failure);
QByteArray notification(const QString& method, const QJsonObject& params);

/// `text` as a JSON string literal, quotes included (UTF-8).
void appendJsonString(QByteArray& out, QStringView text);

}  // namespace lsp
