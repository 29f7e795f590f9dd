// The client frames the server reads itself, each case fed whole and a byte at a time: messages in
// fragments, control frames among them, and what breaks RFC 6455 or the size limit.
#include <gtest/gtest.h>

#include <vector>

#include "phones/wire/frame_reader.h"
#include "tests/phones/raw_client.h"

namespace {

using phones::FrameReader;
using phones_testing::RawClient;
using Kind = FrameReader::Kind;

// A frame with the first byte as given (FIN, reserved bits, opcode), masked.
QByteArray Frame(int first, const QByteArray& payload) {
  QByteArray frame = RawClient::Frame(first & 0x0f, payload);
  frame[0] = char(first);
  return frame;
}

// The header of a frame whose length is written in the 16-bit (2 bytes) or the 64-bit (8 bytes) form,
// masked; the header alone decides.
QByteArray LongHeader(int first, quint64 length, int lengthBytes) {
  QByteArray header;
  header.append(char(first)).append(char(0x80 | (lengthBytes == 2 ? 126 : 127)));
  for (int shift = 8 * (lengthBytes - 1); shift >= 0; shift -= 8) header.append(char((length >> shift) & 0xff));
  return header + QByteArray("\x12\x34\x56\x78", 4);
}

std::vector<std::pair<Kind, QString>> Read(const QByteArray& stream, qsizetype piece) {
  FrameReader reader(16);
  std::vector<std::pair<Kind, QString>> events;
  for (qsizetype at = 0; at < stream.size(); at += piece) {
    reader.Read(QByteArrayView(stream).sliced(at, std::min(piece, stream.size() - at)), [&](const FrameReader::Event& e) {
      const QString what = e.kind == Kind::Text ? e.text
                           : e.kind == Kind::Close || e.kind == Kind::Fault ? QString::number(e.code)
                                                                            : QString::fromUtf8(e.payload);
      events.emplace_back(e.kind, what);
      return true;
    });
  }
  return events;
}

TEST(FrameReader, ReadsMessagesAndRefusesWhatBreaksTheProtocol) {
  struct Case {
    const char* what;
    QByteArray stream;
    std::vector<std::pair<Kind, QString>> events;
  };
  const Case cases[] = {
      {"fragments with a ping between", Frame(0x01, "ab") + Frame(0x89, "p") + Frame(0x00, "c") + Frame(0x80, "d"),
       {{Kind::Ping, "p"}, {Kind::Text, "abcd"}}},
      {"a close with its code", Frame(0x81, "x") + Frame(0x88, QByteArray("\x0f\xa0", 2)) + Frame(0x81, "after"),
       {{Kind::Text, "x"}, {Kind::Close, "4000"}}},
      {"a close without a code", Frame(0x88, ""), {{Kind::Close, "1005"}}},
      {"a close code not for the wire", Frame(0x88, QByteArray("\x03\xed", 2)), {{Kind::Fault, "1002"}}},
      {"unmasked", QByteArray("\x81\x01x", 3), {{Kind::Fault, "1002"}}},
      {"a continuation with nothing to continue", Frame(0x80, "x"), {{Kind::Fault, "1002"}}},
      {"a new message inside a fragmented one", Frame(0x01, "a") + Frame(0x81, "b"), {{Kind::Fault, "1002"}}},
      {"a fragmented ping", Frame(0x09, "p"), {{Kind::Fault, "1002"}}},
      {"longer than the limit in one frame", Frame(0x81, QByteArray(17, 'x')), {{Kind::Fault, "1009"}}},
      {"longer than the limit in fragments", Frame(0x01, QByteArray(9, 'x')) + Frame(0x80, QByteArray(8, 'x')),
       {{Kind::Fault, "1009"}}},
      {"not UTF-8", Frame(0x81, "\xc3\x28"), {{Kind::Fault, "1007"}}},
      {"UTF-8 split between fragments", Frame(0x01, "\xc3") + Frame(0x80, "\xa1"), {{Kind::Text, "á"}}},
      // Empty continuations cost the reader nothing, so each is told: the server counts them.
      {"empty continuations", Frame(0x01, "a") + Frame(0x00, "") + Frame(0x00, "") + Frame(0x80, ""),
       {{Kind::EmptyFragment, ""}, {Kind::EmptyFragment, ""}, {Kind::Text, "a"}}},
      // A length in more bytes than it needs is refused; the shortest form passes on to the size limit.
      {"5 in the 16-bit form", LongHeader(0x81, 5, 2) + "hello", {{Kind::Fault, "1002"}}},
      {"125 in the 16-bit form", LongHeader(0x81, 125, 2), {{Kind::Fault, "1002"}}},
      {"126 in the 16-bit form", LongHeader(0x81, 126, 2), {{Kind::Fault, "1009"}}},
      {"5 in the 64-bit form", LongHeader(0x81, 5, 8) + "hello", {{Kind::Fault, "1002"}}},
      {"65535 in the 64-bit form", LongHeader(0x81, 65535, 8), {{Kind::Fault, "1002"}}},
      {"65536 in the 64-bit form", LongHeader(0x81, 65536, 8), {{Kind::Fault, "1009"}}},
      {"a continuation's 5 in the 16-bit form", Frame(0x01, "a") + LongHeader(0x80, 5, 2), {{Kind::Fault, "1002"}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Read(c.stream, c.stream.size()), c.events) << c.what;
    EXPECT_EQ(Read(c.stream, 1), c.events) << c.what << ", a byte at a time";
  }
}

}  // namespace
