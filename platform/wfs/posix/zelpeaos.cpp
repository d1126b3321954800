// zelpeaos: the agent's lock, its tie to its starter and its wait, on Linux.
#include "zelpeaos.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

std::string ZelPeaLockPath(const std::string& userId) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string dir = runtime && *runtime ? std::string(runtime) + "/orvane"
                                              : "/tmp/orvane-" + std::to_string(getuid());
  return dir + "/zelpea-" + userId + ".lock";
}

int ZelPeaTakeLock(const std::string& path) {
  const std::string dir = path.substr(0, path.rfind('/'));
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  struct stat st;
  // A shared /tmp: the folder must be ours and private, or another user could hold our lock.
  if (lstat(dir.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077) != 0) return EACCES;
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return errno;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    close(fd);
    return error == EWOULDBLOCK ? 111 : error;
  }
  // The descriptor stays open: the lock goes with the process, however it ends.
  return 0;
}

bool ZelPeaEndWithParent(long parentPid) {
  if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0) return false;
  // The starter may have died before the call above: then the signal never comes.
  return parentPid <= 0 || getppid() == static_cast<pid_t>(parentPid);
}

void ZelPeaWaitForStop() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  sigprocmask(SIG_BLOCK, &set, nullptr);
  int signal = 0;
  while (sigwait(&set, &signal) != 0) {
  }
}
