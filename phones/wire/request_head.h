#pragma once
// The head of an HTTP request (request line and header fields) as the connection gate reads it before
// anything else sees the bytes: strict, since whatever it lets through the HTTP server parses again.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <optional>

namespace phones {

struct RequestHead {
  QByteArray method;
  QByteArray target;
  QByteArray version;
  QList<QPair<QByteArray, QByteArray>> fields;  // names in lower case, values without surrounding blanks

  // The first value of the field, empty when there is none.
  QByteArray Value(QByteArrayView name) const;
  bool Has(QByteArrayView name) const;
  // A Content-Length other than 0, or any Transfer-Encoding.
  bool AnnouncesBody() const;
  // "Upgrade: websocket", in any case.
  bool WebSocketUpgrade() const;
  // The target's path, without its query.
  QByteArray Path() const;
};

// Where the head ends (just past its empty line) in the bytes received so far; -1 while it has not.
qsizetype HeadEnd(QByteArrayView received);
// Reads a whole head, its empty line included; nothing when it is malformed.
std::optional<RequestHead> ParseHead(QByteArrayView head);

}  // namespace phones
