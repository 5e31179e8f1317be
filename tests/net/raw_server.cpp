/*
 * RawServer's constructor opens a loopback listener and starts a thread on Run, which polls it
 * every 50 ms and serves one connection at a time, publishing it in current_ under mutex_ while
 * the script runs. The destructor sets stopping_, shuts that socket down and notifies stop_, so
 * reads, Drip and Stall all wake, then joins. RawConnection borrows the server's mutex and
 * condition variable for its waits.
 */
#include "raw_server.h"

namespace quorvane::test_support {

using namespace testsite;

std::string RawConnection::ReadHead() {
  std::string head;
  char byte;
  // One byte at a time, so nothing past the blank line is consumed; the 65536 cap bounds a head
  // that never ends.
  while (head.size() < 65536 && head.find("\r\n\r\n") == std::string::npos) {
    if (ReceiveSome(socket_, &byte, 1) != 1) break;
    head += byte;
  }
  return head;
}

bool RawConnection::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    const size_t sent = SendSome(socket_, bytes.data(), bytes.size());
    // Zero means the client has gone or the socket was shut down.
    if (sent == 0) return false;
    bytes.remove_prefix(sent);
  }
  return true;
}

void RawConnection::Drip(std::string_view piece, std::chrono::milliseconds pause,
                         std::chrono::milliseconds longest) {
  auto end = std::chrono::steady_clock::now() + longest;
  while (std::chrono::steady_clock::now() < end) {
    {
      std::unique_lock lock(server_.mutex_);
      // Waiting on stop_ instead of sleeping lets the destructor cut a long pause short.
      if (server_.stop_.wait_for(lock, pause, [this] { return server_.stopping_; })) return;
    }
    if (!Send(piece)) return;
  }
}

void RawConnection::Stall(std::chrono::milliseconds longest) {
  std::unique_lock lock(server_.mutex_);
  server_.stop_.wait_for(lock, longest, [this] { return server_.stopping_; });
}

RawServer::RawServer(std::function<void(RawConnection&)> script) : script_(std::move(script)) {
  PrepareSockets();
  listener_ = ListenOnLoopback(port_, 16);
  if (listener_ != kNoSocket) thread_ = std::thread([this] { Run(); });
}

RawServer::~RawServer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Shutting down ends a read the script is already blocked in.
    if (current_ != kNoSocket) ShutdownBoth(current_);
  }
  stop_.notify_all();
  if (thread_.joinable()) thread_.join();
  if (listener_ != kNoSocket) CloseSocket(listener_);
}

void RawServer::Run() {
  for (;;) {
    const bool waiting = WaitForConnection(listener_, nullptr, std::chrono::milliseconds(50));
    {
      std::lock_guard lock(mutex_);
      // Checked after every wait, so stopping takes at most about 50 ms beyond the running script.
      if (stopping_) return;
    }
    if (!waiting) continue;
    const SocketHandle socket = AcceptConnection(listener_);
    if (socket == kNoSocket) continue;
    ++connections_;
    {
      std::lock_guard lock(mutex_);
      current_ = socket;
    }
    RawConnection connection(socket, *this);
    script_(connection);
    {
      std::lock_guard lock(mutex_);
      current_ = kNoSocket;
    }
    ShutdownSending(socket);
    CloseSocket(socket);
  }
}

int RawServer::ClosedPort() {
  int port = 0;
  // Listening fills in the port it got; closing at once leaves that port with no listener.
  const SocketHandle socket = ListenOnLoopback(port, 16);
  if (socket != kNoSocket) CloseSocket(socket);
  return port;
}

}  // namespace quorvane::test_support
