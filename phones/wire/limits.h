#pragma once
// The limits of the phones' server, one place for all of them: tests set short ones.

namespace phones {

struct Limits {
  int maxMessageBytes = 4096;
  int messagesPerSecond = 20;  // messages, pings, pongs, empty fragments; more in one second closes
  int joinsPerMinute = 8;      // per address; more refuses joining for a minute
  int joinWindowMs = 60000;    // that minute: how long attempts count and a refusal lasts
  int maxConnections = 128;    // of any kind; a new one beyond closes the oldest without a seat
  int maxPerAddress = 16;      // connections from one address; more are refused
  int maxRequestBytes = 8192;  // request line and headers
  int requestMs = 10000;       // the request is complete this long after the connection, or it closes
  int maxPendingWriteBytes = 1 << 20;  // a client that leaves more than this unread is closed
  int joinWaitMs = 30000;      // a WebSocket without a seat this long after it opened is closed
  int pingMs = 10000;
  int awayMs = 30000;
};

}  // namespace phones
