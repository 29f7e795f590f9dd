#pragma once
// Reads the WebSocket frames a client sends, from bytes that arrive in pieces of any size. What it
// keeps is one frame's header and at most one message, which the limit bounds; a frame that breaks the
// protocol ends the stream with the close code to answer it with.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

namespace phones {

class FrameReader {
public:
  // EmptyFragment: a continuation frame that carries nothing and does not end its message, which
  // costs the reader nothing but may come without end.
  enum class Kind { Text, Binary, Ping, Pong, EmptyFragment, Close, Fault };
  struct Event {
    Kind kind;
    QString text;        // Text: the message
    QByteArray payload;  // Binary, Ping, Pong: the payload; Close: the reason
    quint16 code = 0;    // Close: the client's code (1005 when it gave none); Fault: the code to close with
  };

  explicit FrameReader(qint64 maxMessageBytes) : maxMessageBytes_(maxMessageBytes) {}

  // Reads the bytes and hands each whole message or control frame to take, in order. A Close or a
  // Fault ends the stream, and so does take returning false; bytes after the end are ignored.
  void Read(QByteArrayView bytes, const std::function<bool(const Event&)>& take);
  bool Over() const { return over_; }

private:
  // Checks the header once it is whole; false when it broke a rule (fault_ says which).
  bool HeaderRead();
  bool FrameDone(const std::function<bool(const Event&)>& take);
  bool Fail(quint16 code, const std::function<bool(const Event&)>& take);

  qint64 maxMessageBytes_;
  bool over_ = false;
  QByteArray header_;  // the present frame's header, up to 14 bytes
  qsizetype headerSize_ = 2;
  bool headerDone_ = false;
  bool fin_ = false;
  int opcode_ = 0;
  quint64 length_ = 0;
  quint64 read_ = 0;  // payload bytes of the present frame read so far
  unsigned char mask_[4] = {};
  QByteArray control_;     // a control frame's payload
  int messageOpcode_ = 0;  // 1 or 2 while a message is in its fragments, else 0
  QByteArray message_;
  quint16 fault_ = 0;
};

}  // namespace phones
