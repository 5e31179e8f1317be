/*
 * Wraps an accepted socket, optionally as a TLS server, for reading and writing. With TLS,
 * Handshake must run before Read or WriteAll. Finish ends sending, and the destructor closes the
 * socket.
 */
#include "testsite/socket_stream.h"

namespace quorvane::testsite {

SocketStream::SocketStream(SocketHandle socket, SSL_CTX* tlsContext) : socket_(socket) {
  if (tlsContext != nullptr) {
    ssl_.reset(SSL_new(tlsContext));
    // OpenSSL takes a socket as an int on every platform; Windows' socket values fit in one.
    if (ssl_) SSL_set_fd(ssl_.get(), static_cast<int>(socket_));
  }
}

SocketStream::~SocketStream() {
  // The SSL object uses the socket's descriptor, so it is freed before the socket is closed.
  ssl_.reset();
  if (socket_ != kNoSocket) CloseSocket(socket_);
}

bool SocketStream::Handshake() {
  if (!ssl_) return true;
  return SSL_accept(ssl_.get()) == 1;
}

size_t SocketStream::Read(char* buffer, size_t size) {
  if (ssl_) {
    size_t got = 0;
    // A return of zero means the connection ended or failed; the two cases are not told apart.
    return SSL_read_ex(ssl_.get(), buffer, size, &got) == 1 ? got : 0;
  }
  return ReceiveSome(socket_, buffer, size);
}

bool SocketStream::WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    size_t sent = 0;
    if (ssl_) {
      if (SSL_write_ex(ssl_.get(), bytes.data(), bytes.size(), &sent) != 1) return false;
    } else {
      sent = SendSome(socket_, bytes.data(), bytes.size());
      if (sent == 0) return false;
    }
    // A partial send leaves the rest for the next pass.
    bytes.remove_prefix(sent);
  }
  return true;
}

void SocketStream::Finish() {
  if (ssl_) SSL_shutdown(ssl_.get());
  ShutdownSending(socket_);
}

}  // namespace quorvane::testsite
