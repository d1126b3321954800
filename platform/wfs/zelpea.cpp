// zelpea: the program execution agent of one person on this machine.
//
//   zelpea --user USERID [--parent PID]
//
// Takes the person's lock, writes "READY" to standard output and runs until it is told to
// stop (SIGTERM, SIGINT, SIGHUP) or its starter (--parent) ends. Exit codes: 0 stopped;
// 111 an agent of this person runs already; 2 bad command line; 3 the lock cannot be
// taken or the starter is gone.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "zelpeaos.hpp"
#include "zelwfsid.hpp"

int main(int argc, char** argv) {
  std::string user;
  long parent = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--user") == 0) {
      user = ZelWfsUpper(argv[i + 1]);
    } else if (std::strcmp(argv[i], "--parent") == 0) {
      parent = std::atol(argv[i + 1]);
    } else {
      user.clear();
      break;
    }
  }
  if (argc % 2 == 0 || !ZelWfsIsUserId(user)) {
    std::fputs("usage: zelpea --user USERID [--parent PID]\n", stderr);
    return 2;
  }
  // Tied to the starter first, so that no agent outlives it even while it takes the lock.
  if (!ZelPeaEndWithParent(parent)) return 3;
  const std::string path = ZelPeaLockPath(user);
  const int rc = ZelPeaTakeLock(path);
  if (rc == 111) return 111;
  if (rc != 0) {
    std::fprintf(stderr, "zelpea: cannot lock %s: %s\n", path.c_str(), std::strerror(rc));
    return 3;
  }
  std::fputs("READY\n", stdout);
  std::fflush(stdout);
  ZelPeaWaitForStop();
  return 0;
}
