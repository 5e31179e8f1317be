/*
 * Linux versions of the socket helpers, in the order a server uses them: a loopback listener on a
 * port the kernel picks, a wait on that listener that a pipe can cut short, an accept that gives
 * the connection read and write time limits, and sends and receives that retry when a signal
 * interrupts them. WakeSignal's pipe is polled next to the listener, so Raise on one thread ends
 * WaitForConnection on another. Failures come back as kNoSocket or 0 rather than as error codes.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "testsite/sockets.h"

namespace quorvane::testsite {

void PrepareSockets() {
  // OpenSSL writes with write(), which raises SIGPIPE when a client hangs up mid-answer; the
  // site's processes (tests, benchmarks, the demo) must survive that.
  std::signal(SIGPIPE, SIG_IGN);
}

// Binding with sin_port left at zero lets the kernel choose a free port, which getsockname then
// reads back into `address`; `port` is zeroed first so each failure path reports port 0.
SocketHandle ListenOnLoopback(int& port, int backlog) {
  port = 0;
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return kNoSocket;
  const int yes = 1;
  // SO_REUSEADDR lets a port still in TIME_WAIT from an earlier connection be bound again; a
  // failure here is ignored and the bind goes ahead.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd, backlog) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(fd);
    return kNoSocket;
  }
  port = ntohs(address.sin_port);
  return fd;
}

// When pipe2 fails, both ends stay kNoSocket, so Raise does nothing and WaitForConnection polls
// only the listener.
WakeSignal::WakeSignal() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) == 0) {
    readEnd_ = ends[0];
    writeEnd_ = ends[1];
  }
}

WakeSignal::~WakeSignal() {
  if (readEnd_ != kNoSocket) close(static_cast<int>(readEnd_));
  if (writeEnd_ != kNoSocket) close(static_cast<int>(writeEnd_));
}

void WakeSignal::Raise() {
  // The byte is never read back, so once raised the read end stays readable and every later wait
  // on it returns at once; the (void)! discards write's result, so a failed write is ignored.
  if (writeEnd_ != kNoSocket) (void)!write(static_cast<int>(writeEnd_), "x", 1);
}

bool WaitForConnection(SocketHandle listener, const WakeSignal* wake,
                       std::chrono::milliseconds limit) {
  // Returns true only when the listener itself is readable: a wake alone, the time limit (poll
  // gives 0) or a poll failure (-1) all yield false.
  pollfd waits[2] = {{static_cast<int>(listener), POLLIN, 0}, {-1, POLLIN, 0}};
  nfds_t count = 1;
  if (wake != nullptr && wake->readEnd_ != kNoSocket) {
    waits[1].fd = static_cast<int>(wake->readEnd_);
    count = 2;
  }
  const int ready = poll(waits, count, static_cast<int>(limit.count()));
  return ready > 0 && (waits[0].revents & POLLIN) != 0;
}

SocketHandle AcceptConnection(SocketHandle listener, std::chrono::seconds ioLimit) {
  const int fd = accept4(static_cast<int>(listener), nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return kNoSocket;
  // Whole seconds only, e.g. 30 s gives {30, 0}; a recv or send blocked longer fails, and
  // ReceiveSome and SendSome turn that failure into 0.
  const timeval limit{static_cast<time_t>(ioLimit.count()), 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  return fd;
}

SocketHandle ConnectToLoopback(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return kNoSocket;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return kNoSocket;
  }
  return fd;
}

// A call interrupted by a signal (EINTR) is retried; every other failure returns 0, the same value
// as an orderly close, so callers cannot tell the two apart.
size_t ReceiveSome(SocketHandle socket, char* buffer, size_t size) {
  for (;;) {
    const ssize_t got = recv(static_cast<int>(socket), buffer, size, 0);
    if (got >= 0) return static_cast<size_t>(got);
    if (errno != EINTR) return 0;
  }
}

size_t SendSome(SocketHandle socket, const char* bytes, size_t size) {
  for (;;) {
    // MSG_NOSIGNAL keeps this send from raising SIGPIPE even when PrepareSockets was never called.
    const ssize_t sent = send(static_cast<int>(socket), bytes, size, MSG_NOSIGNAL);
    if (sent >= 0) return static_cast<size_t>(sent);
    if (errno != EINTR) return 0;
  }
}

void ShutdownSending(SocketHandle socket) { shutdown(static_cast<int>(socket), SHUT_WR); }
void ShutdownBoth(SocketHandle socket) { shutdown(static_cast<int>(socket), SHUT_RDWR); }
void CloseSocket(SocketHandle socket) { close(static_cast<int>(socket)); }

}  // namespace quorvane::testsite
