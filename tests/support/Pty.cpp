/*
 * Opens a pseudo-terminal pair and keeps a second descriptor open on its slave side. The
 * constructor works on local variables and stores both descriptors only after the last step, so a
 * failure on the way leaves them at -1, ok() false and the reason in error_.
 */
#include "support/Pty.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

Pty::Pty() {
  const int m = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (m < 0) {
    error_ = QString("posix_openpt: %1").arg(std::strerror(errno));
    return;
  }
  if (::grantpt(m) != 0 || ::unlockpt(m) != 0) {
    error_ = QString("grantpt/unlockpt: %1").arg(std::strerror(errno));
    ::close(m);
    return;
  }
  // Raw before any byte passes, so no echo or line discipline ever touches
  // the traffic.
  termios tio{};
  if (::tcgetattr(m, &tio) == 0) {
    ::cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    ::cfsetispeed(&tio, B9600);
    ::cfsetospeed(&tio, B9600);
    ::tcsetattr(m, TCSANOW, &tio);
  }
  char name[128] = {};
  if (::ptsname_r(m, name, sizeof name) != 0) {
    error_ = QString("ptsname: %1").arg(std::strerror(errno));
    ::close(m);
    return;
  }
  const int k = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (k < 0) {
    error_ = QString("open %1: %2").arg(name, std::strerror(errno));
    ::close(m);
    return;
  }
  ::fcntl(m, F_SETFL, ::fcntl(m, F_GETFL) | O_NONBLOCK);
  ::fcntl(m, F_SETFD, FD_CLOEXEC);
  ::fcntl(k, F_SETFD, FD_CLOEXEC);
  master_ = m;
  keeper_ = k;
  slavePath_ = QString::fromLocal8Bit(name);
}

Pty::~Pty() {
  closeMaster();
  if (keeper_ >= 0)
    ::close(keeper_);
}

void Pty::closeMaster() {
  if (master_ >= 0)
    ::close(master_);
  // Marked as closed, so a second call, such as the destructor's after an explicit closeMaster(),
  // does not close a number that may by then belong to another file.
  master_ = -1;
}
