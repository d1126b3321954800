// zelkstdf: the standard files of a program of ours (see zelkstdf.hpp).
#include "zelkstdf.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

void ZelOpenStandardFiles() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open() takes the lowest free descriptor, which is fd: the ones below it are open.
    const int opened = open("/dev/null", O_RDWR);
    if (opened != -1 && opened != fd) close(opened);
  }
}
