#include "virtual_display.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QStandardPaths>
#include <QString>

namespace quorvane::query_test {

VirtualDisplay::VirtualDisplay() {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  if (xvfb.isEmpty()) return;
  int ends[2];
  if (pipe(ends) != 0) return;
  const std::string program = xvfb.toStdString();
  const std::string fd = std::to_string(ends[1]);
  pid_ = fork();
  if (pid_ == 0) {
    close(ends[0]);
    // The server ends with the test however the test ends, and keeps quiet.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    execl(program.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
          "-nolisten", "tcp", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ends[1]);
  // Xvfb writes the display number and a line end once it accepts connections.
  std::string number;
  char c = 0;
  while (pid_ > 0 && read(ends[0], &c, 1) == 1 && c != '\n')
    number += c;
  close(ends[0]);
  if (c == '\n' && !number.empty()) display_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

}  // namespace quorvane::query_test
