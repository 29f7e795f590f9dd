/*
 * Parses and queries an HTTP request head. HeadEnd finds where the head ends in the bytes so far.
 * ParseHead splits it on CRLF into a request line and fields and rejects anything loose.
 * RequestHead's methods then look fields up by their lower-case names.
 */
#include "phones/wire/request_head.h"

namespace phones {
namespace {

bool TokenChar(char c) {
  if (c >= '0' && c <= '9') return true;
  // OR-ing 0x20 folds A-Z onto a-z, so one range test covers both cases.
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return true;
  return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool Token(QByteArrayView text) {
  if (text.isEmpty()) return false;
  for (char c : text)
    if (!TokenChar(c)) return false;
  return true;
}

// Visible characters, blanks and bytes of UTF-8 or Latin-1; never a control character.
bool FieldText(QByteArrayView text) {
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && u != '\t') || u == 0x7f) return false;
  }
  return true;
}

bool Digits(QByteArrayView text) {
  // At most 18 digits, so toLongLong in AnnouncesBody cannot overflow.
  if (text.isEmpty() || text.size() > 18) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

QByteArray RequestHead::Value(QByteArrayView name) const {
  for (const auto& [field, value] : fields)
    if (field == name) return value;
  return {};
}

bool RequestHead::Has(QByteArrayView name) const {
  for (const auto& field : fields)
    if (field.first == name) return true;
  return false;
}

bool RequestHead::AnnouncesBody() const {
  if (Has("transfer-encoding")) return true;
  for (const auto& [field, value] : fields)
    if (field == "content-length" && value.toLongLong() != 0) return true;
  return false;
}

bool RequestHead::WebSocketUpgrade() const { return Value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0; }

QByteArray RequestHead::Path() const {
  const qsizetype query = target.indexOf('?');
  return query < 0 ? target : target.left(query);
}

qsizetype HeadEnd(QByteArrayView received) {
  const qsizetype at = received.indexOf(QByteArrayView("\r\n\r\n"));
  // For "GET / HTTP/1.1\r\n\r\n" the match is at 14 and the head ends at 18.
  return at < 0 ? -1 : at + 4;
}

std::optional<RequestHead> ParseHead(QByteArrayView head) {
  if (!head.endsWith(QByteArrayView("\r\n\r\n"))) return std::nullopt;
  QList<QByteArrayView> lines;
  const QByteArrayView text = head.first(head.size() - 4);
  for (qsizetype start = 0;;) {
    const qsizetype end = text.indexOf(QByteArrayView("\r\n"), start);
    // The last line runs to the end, since its CRLF was cut with the empty line; an empty head
    // gives one empty line, which the request line check then refuses.
    lines.append(text.sliced(start, (end < 0 ? text.size() : end) - start));
    if (end < 0) break;
    start = end + 2;
  }
  RequestHead request;
  // Splitting on single spaces means a doubled space or a missing part fails the count of three.
  const QList<QByteArray> parts = lines.first().toByteArray().split(' ');
  if (parts.size() != 3 || !Token(parts[0]) || parts[1].isEmpty() || !FieldText(parts[1])) return std::nullopt;
  if (parts[2] != "HTTP/1.1" && parts[2] != "HTTP/1.0") return std::nullopt;
  request.method = parts[0];
  request.target = parts[1];
  request.version = parts[2];
  QByteArray length;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const QByteArrayView line = lines[i];
    const qsizetype colon = line.indexOf(':');
    // No blank before the colon and no folded line: readers disagree about both.
    if (colon <= 0 || !Token(line.first(colon))) return std::nullopt;
    const QByteArrayView value = line.sliced(colon + 1).trimmed();
    // A lone CR or LF inside a line is a break that some parsers split on and others do not.
    if (!FieldText(value) || line.contains('\n') || line.contains('\r')) return std::nullopt;
    const QByteArray name = line.first(colon).toByteArray().toLower();
    if (name == "content-length") {
      // One length, written plainly: two that differ are how a request smuggles a second one.
      if (!Digits(value) || (!length.isNull() && length != value)) return std::nullopt;
      length = value.toByteArray();
    }
    request.fields.append({name, value.toByteArray()});
  }
  return request;
}

}  // namespace phones
