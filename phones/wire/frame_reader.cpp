/*
 * Parses a client's WebSocket frames incrementally. Read gathers header bytes until HeaderRead can
 * check them, then unmasks payload bytes into message_ or control_. FrameDone turns each finished
 * frame into an Event for take. Control frames may come between a message's fragments, so they
 * have their own buffer. Once Fail, a Close or a false from take sets over_, every later Read does
 * nothing.
 */
#include "phones/wire/frame_reader.h"

#include <QStringDecoder>
#include <algorithm>
#include <optional>
#include <utility>

namespace phones {
namespace {

constexpr quint16 kProtocolError = 1002;
constexpr quint16 kInvalidData = 1007;
constexpr quint16 kTooBig = 1009;

bool ControlOpcode(int opcode) { return opcode >= 8; }

// The codes a client may send (RFC 6455, 7.4): never 1004-1006 or 1015, which are not for the wire.
bool SendableCode(quint16 code) {
  return (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1011) || (code >= 3000 && code <= 4999);
}

std::optional<QString> Utf8(const QByteArray& bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = decoder.decode(bytes);
  if (decoder.hasError()) return std::nullopt;
  return text;
}

}  // namespace

// Drops whatever was kept, so a faulted reader holds nothing, then reports the code; returning
// false lets a caller end its step with it.
bool FrameReader::Fail(quint16 code, const std::function<bool(const Event&)>& take) {
  over_ = true;
  message_.clear();
  control_.clear();
  take(Event{Kind::Fault, {}, {}, code});
  return false;
}

bool FrameReader::HeaderRead() {
  const auto byte = [this](qsizetype i) { return static_cast<unsigned char>(header_[i]); };
  if (header_.size() == 2) {
    fin_ = (byte(0) & 0x80) != 0;
    opcode_ = byte(0) & 0x0f;
    const bool masked = (byte(1) & 0x80) != 0;
    const int length = byte(1) & 0x7f;
    // No extension was agreed, so no reserved bit may be set; a client must mask every frame.
    if ((byte(0) & 0x70) != 0 || !masked) return fault_ = kProtocolError, false;
    // Only opcodes 0, 1, 2, 8, 9 and 10 are defined; any other faults.
    if ((opcode_ > 2 && opcode_ < 8) || opcode_ > 10) return fault_ = kProtocolError, false;
    if (ControlOpcode(opcode_) && (!fin_ || length > 125)) return fault_ = kProtocolError, false;
    // A continuation needs a message in progress, and a new text or binary frame may not start
    // while one is.
    if (opcode_ == 0 && messageOpcode_ == 0) return fault_ = kProtocolError, false;
    if ((opcode_ == 1 || opcode_ == 2) && messageOpcode_ != 0) return fault_ = kProtocolError, false;
    // The header is 6 bytes with a 7-bit length, 8 with 126 (two length bytes) and 14 with 127
    // (eight), each ending in the 4-byte mask.
    headerSize_ = 2 + (length == 126 ? 2 : length == 127 ? 8 : 0) + 4;
    return true;
  }
  if (header_.size() < headerSize_) return true;
  const int length = byte(1) & 0x7f;
  length_ = quint64(length);
  if (length >= 126) {
    length_ = 0;
    for (qsizetype i = 2; i < headerSize_ - 4; ++i) length_ = (length_ << 8) | byte(i);
    // The 64-bit length must have its top bit clear.
    if (length_ >> 63) return fault_ = kProtocolError, false;
    // RFC 6455, 5.2: a length is written in the fewest bytes that hold it.
    if (length_ < (length == 126 ? 126u : 65536u)) return fault_ = kProtocolError, false;
  }
  for (int i = 0; i < 4; ++i) mask_[i] = byte(headerSize_ - 4 + i);
  // The size is known before any of the payload is kept.
  if (!ControlOpcode(opcode_) && quint64(message_.size()) + length_ > quint64(maxMessageBytes_))
    return fault_ = kTooBig, false;
  // The first frame of a message fixes its kind; continuations keep it.
  if (opcode_ == 1 || opcode_ == 2) messageOpcode_ = opcode_;
  headerDone_ = true;
  read_ = 0;
  return true;
}

bool FrameReader::FrameDone(const std::function<bool(const Event&)>& take) {
  header_.clear();
  headerSize_ = 2;
  headerDone_ = false;
  if (ControlOpcode(opcode_)) {
    const QByteArray payload = std::exchange(control_, {});
    if (opcode_ == 9) return take(Event{Kind::Ping, {}, payload, 0});
    if (opcode_ == 10) return take(Event{Kind::Pong, {}, payload, 0});
    // Close: a code of two bytes, or none, then a reason in UTF-8.
    if (payload.size() == 1) return Fail(kProtocolError, take);
    quint16 code = 1005;
    if (payload.size() >= 2) {
      code = quint16((static_cast<unsigned char>(payload[0]) << 8) | static_cast<unsigned char>(payload[1]));
      if (!SendableCode(code)) return Fail(kProtocolError, take);
      if (!Utf8(payload.sliced(2))) return Fail(kInvalidData, take);
    }
    over_ = true;
    take(Event{Kind::Close, {}, payload.size() >= 2 ? payload.sliced(2) : QByteArray(), code});
    return false;
  }
  // A frame that does not end its message leaves its bytes in message_; only an empty continuation
  // is reported, so the caller can count frames that add nothing.
  if (!fin_) return opcode_ == 0 && length_ == 0 ? take(Event{Kind::EmptyFragment, {}, {}, 0}) : true;
  const int opcode = std::exchange(messageOpcode_, 0);
  const QByteArray message = std::exchange(message_, {});
  if (opcode == 2) return take(Event{Kind::Binary, {}, message, 0});
  // Text is checked as UTF-8 only once the message is whole, since fragments may split a
  // character.
  const std::optional<QString> text = Utf8(message);
  if (!text) return Fail(kInvalidData, take);
  return take(Event{Kind::Text, *text, {}, 0});
}

void FrameReader::Read(QByteArrayView bytes, const std::function<bool(const Event&)>& take) {
  qsizetype at = 0;
  while (!over_) {
    if (!headerDone_) {
      if (at == bytes.size()) return;
      const qsizetype part = std::min(headerSize_ - header_.size(), bytes.size() - at);
      header_.append(bytes.sliced(at, part));
      at += part;
      if (header_.size() < headerSize_) continue;
      const bool wasShort = header_.size() == 2;
      if (!HeaderRead()) {
        Fail(fault_, take);
        return;
      }
      // The first two bytes tell how long the header is; the rest of it comes next.
      if (wasShort && headerSize_ > 2) continue;
    }
    // Takes what the frame still needs or what the bytes still hold; a zero-length frame takes
    // nothing and finishes at once.
    const qsizetype part = qsizetype(std::min<quint64>(length_ - read_, quint64(bytes.size() - at)));
    QByteArray& into = ControlOpcode(opcode_) ? control_ : message_;
    const qsizetype start = into.size();
    into.append(bytes.sliced(at, part));
    // The mask index counts from the frame's start, not the chunk's, so a frame split anywhere
    // unmasks alike: with read_ at 3, the chunk's first byte uses mask_[3] and the next mask_[0].
    for (qsizetype i = 0; i < part; ++i) into[start + i] = char(into[start + i] ^ mask_[(read_ + quint64(i)) % 4]);
    at += part;
    read_ += quint64(part);
    // Reached only when the bytes ran out mid-frame; the next Read resumes at read_.
    if (read_ < length_) return;
    if (!FrameDone(take)) {
      over_ = true;
      return;
    }
  }
}

}  // namespace phones
