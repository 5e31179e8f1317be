#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <climits>
#include <mutex>

#include "testsite/sockets.h"

namespace quorvane::testsite {
namespace {

SOCKET Native(SocketHandle socket) { return static_cast<SOCKET>(socket); }
SocketHandle Handle(SOCKET socket) {
  return socket == INVALID_SOCKET ? kNoSocket : static_cast<SocketHandle>(socket);
}

}  // namespace

void PrepareSockets() {
  // Winsock counts its users; the process keeps its one start-up until it ends.
  static std::once_flag started;
  std::call_once(started, [] {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
  });
}

SocketHandle ListenOnLoopback(int& port, int backlog) {
  PrepareSockets();
  port = 0;
  const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return kNoSocket;
  // Another process must not take the port over while the site listens on it.
  const BOOL yes = TRUE;
  setsockopt(s, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&yes), sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof address;
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(s, backlog) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    closesocket(s);
    return kNoSocket;
  }
  port = ntohs(address.sin_port);
  return Handle(s);
}

// Winsock cannot wait on a pipe, so the signal is a datagram socket that sends to itself.
WakeSignal::WakeSignal() {
  PrepareSockets();
  const SOCKET s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  if (s == INVALID_SOCKET) return;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof address;
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    closesocket(s);
    return;
  }
  readEnd_ = Handle(s);
  writeEnd_ = readEnd_;
}

WakeSignal::~WakeSignal() {
  if (readEnd_ != kNoSocket) closesocket(Native(readEnd_));
}

void WakeSignal::Raise() {
  if (writeEnd_ != kNoSocket) send(Native(writeEnd_), "x", 1, 0);
}

bool WaitForConnection(SocketHandle listener, const WakeSignal* wake,
                       std::chrono::milliseconds limit) {
  WSAPOLLFD waits[2] = {{Native(listener), POLLRDNORM, 0}, {INVALID_SOCKET, POLLRDNORM, 0}};
  ULONG count = 1;
  if (wake != nullptr && wake->readEnd_ != kNoSocket) {
    waits[1].fd = Native(wake->readEnd_);
    count = 2;
  }
  const int ready = WSAPoll(waits, count, static_cast<INT>(limit.count()));
  return ready > 0 && (waits[0].revents & POLLRDNORM) != 0;
}

SocketHandle AcceptConnection(SocketHandle listener, std::chrono::seconds ioLimit) {
  const SOCKET s = accept(Native(listener), nullptr, nullptr);
  if (s == INVALID_SOCKET) return kNoSocket;
  const DWORD limit = static_cast<DWORD>(ioLimit.count() * 1000);
  setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&limit), sizeof limit);
  setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&limit), sizeof limit);
  return Handle(s);
}

SocketHandle ConnectToLoopback(int port) {
  PrepareSockets();
  const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return kNoSocket;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<u_short>(port));
  if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    closesocket(s);
    return kNoSocket;
  }
  return Handle(s);
}

size_t ReceiveSome(SocketHandle socket, char* buffer, size_t size) {
  const int got =
      recv(Native(socket), buffer, static_cast<int>(std::min<size_t>(size, INT_MAX)), 0);
  return got > 0 ? static_cast<size_t>(got) : 0;
}

size_t SendSome(SocketHandle socket, const char* bytes, size_t size) {
  const int sent =
      send(Native(socket), bytes, static_cast<int>(std::min<size_t>(size, INT_MAX)), 0);
  return sent > 0 ? static_cast<size_t>(sent) : 0;
}

void ShutdownSending(SocketHandle socket) { shutdown(Native(socket), SD_SEND); }
void ShutdownBoth(SocketHandle socket) {
  shutdown(Native(socket), SD_BOTH);
  // Unlike POSIX, Winsock's shutdown leaves a recv or send already waiting in another thread
  // waiting (until its time limit, or for ever), and a client that never speaks would hold the
  // site's stop that long. Cancelling the socket's pending calls ends them with an error.
  CancelIoEx(reinterpret_cast<HANDLE>(Native(socket)), nullptr);
}
void CloseSocket(SocketHandle socket) { closesocket(Native(socket)); }

}  // namespace quorvane::testsite
