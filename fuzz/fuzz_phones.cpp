// The phones' server's raw bytes: a request head as the connection gate reads it, then a stream of
// client frames, fed to the frame reader whole and in pieces of the input's choosing, which must give
// the same messages.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/check.h"
#include "phones/wire/frame_reader.h"
#include "phones/wire/request_head.h"

namespace {

using phones::FrameReader;

constexpr qint64 kMaxMessage = 512;

void CheckHead(const QByteArray& received) {
  const qsizetype end = phones::HeadEnd(received);
  if (end < 0) {
    FUZZ_CHECK(!received.contains("\r\n\r\n"));
    return;
  }
  // The blank line must end exactly at end, and left(end - 1) drops its last byte, so no earlier
  // "\r\n\r\n" may exist: end is the offset just past the first one, e.g. 18 for "GET /
  // HTTP/1.1\r\n\r\n".
  FUZZ_CHECK(end >= 4 && received.mid(end - 4, 4) == "\r\n\r\n" && !received.left(end - 1).contains("\r\n\r\n"));
  // Only the head's own bytes are parsed, and a head that does not parse is not checked further.
  const std::optional<phones::RequestHead> head = phones::ParseHead(QByteArrayView(received).first(end));
  if (!head) return;
  FUZZ_CHECK(!head->method.isEmpty() && head->target.startsWith(head->Path()));
  FUZZ_CHECK(head->version == "HTTP/1.1" || head->version == "HTTP/1.0");
  for (const auto& [name, value] : head->fields) {
    FUZZ_CHECK(!name.isEmpty() && name == name.toLower());
    FUZZ_CHECK(!value.contains('\r') && !value.contains('\n'));
  }
  // A head that says nothing of a body announces none.
  if (!head->Has("content-length") && !head->Has("transfer-encoding")) FUZZ_CHECK(!head->AnnouncesBody());
}

// Keeps a copy of each event's fields, so that two runs over the same stream can be compared with
// the defaulted ==.
struct Seen {
  FrameReader::Kind kind;
  QString text;
  QByteArray payload;
  quint16 code;
  bool operator==(const Seen&) const = default;
};

// Feeds the stream in slices sized by cuts, each clamped to the stream's end, then whatever
// remains in one last Read. For a 10-byte stream and cuts {3, 0, 20}, the slices are [0,3), [3,3)
// and [3,10), and the final slice is empty. With no cuts, the whole stream goes in one Read.
std::vector<Seen> ReadFrames(const QByteArray& stream, const std::vector<qsizetype>& cuts) {
  FrameReader reader(kMaxMessage);
  std::vector<Seen> seen;
  qsizetype at = 0;
  for (qsizetype cut : cuts) {
    const qsizetype next = std::min<qsizetype>(stream.size(), at + cut);
    reader.Read(QByteArrayView(stream).sliced(at, next - at), [&](const FrameReader::Event& event) {
      // Once the reader reports Over, the only events it may still deliver within the cut slices
      // are Close or Fault.
      FUZZ_CHECK(!reader.Over() || event.kind == FrameReader::Kind::Close || event.kind == FrameReader::Kind::Fault);
      seen.push_back({event.kind, event.text, event.payload, event.code});
      return true;
    });
    at = next;
  }
  reader.Read(QByteArrayView(stream).sliced(at), [&](const FrameReader::Event& event) {
    seen.push_back({event.kind, event.text, event.payload, event.code});
    return true;
  });
  return seen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  // The provider's string ends at a backslash followed by another byte, so seeds mark the head's
  // end with "\\x". The cut counts below are taken from the end of the data.
  const std::string head = in.ConsumeRandomLengthString(9000);
  CheckHead(QByteArray::fromStdString(head));

  std::vector<qsizetype> cuts;
  // Between 0 and 16 cuts, each from 0 to 300 bytes, so one input can split frames anywhere,
  // including at zero-length slices.
  for (int i = in.ConsumeIntegralInRange(0, 16); i > 0; --i) cuts.push_back(in.ConsumeIntegralInRange<qsizetype>(0, 300));
  const std::string rest = in.ConsumeRemainingBytesAsString();
  const QByteArray stream = QByteArray::fromStdString(rest);

  // The single-Read run is the reference that the split run must match event for event.
  const std::vector<Seen> whole = ReadFrames(stream, {});
  FUZZ_CHECK(ReadFrames(stream, cuts) == whole);
  for (std::size_t i = 0; i < whole.size(); ++i) {
    const Seen& event = whole[i];
    const bool last = i + 1 == whole.size();
    // Nothing follows the end of the stream; a message never passes the limit.
    if (event.kind == FrameReader::Kind::Close || event.kind == FrameReader::Kind::Fault) FUZZ_CHECK(last);
    // A Fault carries only the WebSocket close codes for a protocol error, inconsistent data or a
    // message too big.
    if (event.kind == FrameReader::Kind::Fault) FUZZ_CHECK(event.code == 1002 || event.code == 1007 || event.code == 1009);
    if (event.kind == FrameReader::Kind::Text) FUZZ_CHECK(event.text.toUtf8().size() <= kMaxMessage);
    if (event.kind == FrameReader::Kind::Binary) FUZZ_CHECK(event.payload.size() <= kMaxMessage);
    // Control frames hold at most 125 payload bytes, whatever the message limit.
    if (event.kind == FrameReader::Kind::Ping || event.kind == FrameReader::Kind::Pong) FUZZ_CHECK(event.payload.size() <= 125);
  }
  return 0;
}
