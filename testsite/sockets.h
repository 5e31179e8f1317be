// The few socket calls of the stand-in site and the tests' raw servers, one file per platform:
// POSIX sockets on Linux, Winsock on Windows.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace quorvane::testsite {

// A socket of either platform; kNoSocket when there is none.
using SocketHandle = std::intptr_t;
inline constexpr SocketHandle kNoSocket = -1;

// Readies the process for sockets, once for its life: Winsock's start-up on Windows; on Linux,
// a peer that hangs up while an answer is written must not end the process with SIGPIPE.
void PrepareSockets();

// A listening socket on 127.0.0.1 with a free port, written to `port`; kNoSocket and port 0
// when none can be had.
SocketHandle ListenOnLoopback(int& port, int backlog = 128);

// Wakes a thread waiting in WaitForConnection from another thread.
class WakeSignal {
 public:
  WakeSignal();  // without a working signal, waits simply run to their time limit
  ~WakeSignal();
  WakeSignal(const WakeSignal&) = delete;
  WakeSignal& operator=(const WakeSignal&) = delete;

  void Raise();

 private:
  friend bool WaitForConnection(SocketHandle, const WakeSignal*, std::chrono::milliseconds);
  SocketHandle readEnd_ = kNoSocket;
  SocketHandle writeEnd_ = kNoSocket;
};

// Waits at most `limit` for a connection to accept on `listener`, or for `wake` (may be null) to
// be raised. True when a connection waits; false on the time limit, a wake or a failure.
bool WaitForConnection(SocketHandle listener, const WakeSignal* wake,
                       std::chrono::milliseconds limit);

// The next connection of `listener`, or kNoSocket. A read or write on it that waits longer than
// `ioLimit` fails, so a client that never speaks cannot hold a thread for ever.
SocketHandle AcceptConnection(SocketHandle listener,
                              std::chrono::seconds ioLimit = std::chrono::seconds(30));

// A connection to 127.0.0.1:`port`, or kNoSocket: for tests that play a client no library
// would, such as one that connects and never speaks.
SocketHandle ConnectToLoopback(int port);

// Bytes received into `buffer`, 0 at the end of the stream and on any failure.
size_t ReceiveSome(SocketHandle socket, char* buffer, size_t size);
// Bytes sent from `bytes`, 0 when the peer has gone or the send failed.
size_t SendSome(SocketHandle socket, const char* bytes, size_t size);

void ShutdownSending(SocketHandle socket);
// Ends both directions, which also wakes a thread blocked reading or writing the socket.
void ShutdownBoth(SocketHandle socket);
void CloseSocket(SocketHandle socket);

}  // namespace quorvane::testsite
