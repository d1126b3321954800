// zelpeaos: what the program execution agent needs of the operating system.
#ifndef ZELPEAOS_HPP
#define ZELPEAOS_HPP

#include <string>

// The lock file of a person's agent: $XDG_RUNTIME_DIR/orvane/zelpea-<USER>.lock, or
// /tmp/orvane-<uid>/zelpea-<USER>.lock without a runtime directory.
std::string ZelPeaLockPath(const std::string& userId);

// Takes the lock for the life of the process: 0, 111 when another process holds it, or
// the error number of a lock file that cannot be made.
int ZelPeaTakeLock(const std::string& path);

// Arranges for the process to end when the process parentPid (its starter) ends. False
// when that process is gone already.
bool ZelPeaEndWithParent(long parentPid);

// Waits until a termination signal (TERM, INT, HUP) arrives.
void ZelPeaWaitForStop();

#endif
