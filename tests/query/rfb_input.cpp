#include "rfb_input.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace quorvane::query_test {
namespace {

std::string BigEndian16(int value) {
  return {static_cast<char>((value >> 8) & 0xff), static_cast<char>(value & 0xff)};
}

std::string BigEndian32(uint32_t value) {
  return BigEndian16(static_cast<int>(value >> 16)) + BigEndian16(static_cast<int>(value));
}

// Reads exactly `size` bytes, running the event loop in between so that the server, which lives
// on this thread, can write them.
bool ReadExactly(int fd, size_t size, std::string& out, QDeadlineTimer deadline) {
  out.clear();
  char buffer[256];
  while (out.size() < size) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents();
    ssize_t got = recv(fd, buffer, std::min(sizeof buffer, size - out.size()), MSG_DONTWAIT);
    if (got > 0) {
      out.append(buffer, static_cast<size_t>(got));
    } else if (got == 0) {
      return false;
    } else {
      QThread::msleep(1);
    }
  }
  return true;
}

}  // namespace

RfbInput::RfbInput(int port) {
  QDeadlineTimer deadline(5000);
  // The server starts listening from the event loop, after the application was made.
  int fd = -1;
  for (;;) {
    fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) break;
    close(fd);
    if (deadline.hasExpired()) return;
    QCoreApplication::processEvents();
    QThread::msleep(10);
  }
  std::string got;
  // Version 3.3: no security handshake, then the server's size and name.
  bool shaken = ReadExactly(fd, 12, got, deadline) && got.rfind("RFB 003.", 0) == 0;
  if (shaken) shaken = send(fd, "RFB 003.003\n", 12, MSG_NOSIGNAL) == 12;
  shaken = shaken && ReadExactly(fd, 4, got, deadline) && got == std::string("\0\0\0\1", 4);
  if (shaken) shaken = send(fd, "\1", 1, MSG_NOSIGNAL) == 1;
  shaken = shaken && ReadExactly(fd, 24, got, deadline);
  if (shaken) {
    const auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(got[i])); };
    const uint32_t nameLength = byte(20) << 24 | byte(21) << 16 | byte(22) << 8 | byte(23);
    shaken = nameLength < 1024 && ReadExactly(fd, nameLength, got, deadline);
  }
  if (!shaken) {
    close(fd);
    return;
  }
  fd_ = fd;
}

RfbInput::~RfbInput() {
  if (fd_ >= 0) close(fd_);
}

void RfbInput::Send(const std::string& bytes) const {
  if (fd_ >= 0) send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

void RfbInput::Click(QPoint onScreen) const {
  // PointerEvent: type 5, the button mask, x, y. Moved there, pressed, released.
  std::string messages;
  for (int mask : {0, 1, 0}) {
    messages += std::string{5, static_cast<char>(mask)} + BigEndian16(onScreen.x()) +
                BigEndian16(onScreen.y());
  }
  Send(messages);
}

void RfbInput::Key(uint32_t keysym) const {
  // KeyEvent: type 4, down or up, two bytes of padding, the keysym.
  Send(std::string{4, 1, 0, 0} + BigEndian32(keysym) + std::string{4, 0, 0, 0} +
       BigEndian32(keysym));
}

void RfbInput::Type(const std::string& latin1) const {
  for (char c : latin1)
    Key(static_cast<uint8_t>(c));
}

}  // namespace quorvane::query_test
