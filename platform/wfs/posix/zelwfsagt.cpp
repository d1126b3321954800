// zelwfsagt: starting and stopping zelpea with fork, exec, a pipe and signals.
#include "zelwfsagt.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "zelwfs.hpp"

namespace {

constexpr int kReadyWaitMs = 10000;   // a starting agent has this long to report
constexpr int kStopWaitMs = 5000;     // a stopping one this long before it is killed

std::string AgentProgram() {
  if (const char* p = std::getenv("ZEL_PEA_PROGRAM"); p && *p) return p;
  char self[PATH_MAX];
  // readlink does not terminate the text, so only n bytes are taken and one byte of the buffer
  // stays free. A failed or empty read falls through to the bare name, which execvp then looks up
  // along PATH.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) {
    std::string dir(self, static_cast<size_t>(n));
    // Keeps everything up to and including the last slash, so /opt/x/bin/svc becomes /opt/x/bin/
    // before zelpea is appended.
    dir.erase(dir.rfind('/') + 1);
    if (access((dir + "zelpea").c_str(), X_OK) == 0) return dir + "zelpea";
  }
  return "zelpea";
}

// The exit code of child, waiting at most ms milliseconds; -1 while it runs on.
int WaitFor(pid_t child, int ms) {
  // Polls every 10 ms with WNOHANG. waited counts the sleeps, not real time, so the real wait can
  // run a little longer than ms.
  for (int waited = 0;; waited += 10) {
    int status = 0;
    const pid_t r = waitpid(child, &status, WNOHANG);
    // A child ended by a signal reports 128 plus the signal number, so SIGKILL (9) gives 137.
    if (r == child) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Any other waitpid error counts as 128.
    if (r < 0 && errno != EINTR) return 128;
    if (waited >= ms) return -1;
    usleep(10000);
  }
}

// Reads what the agent writes until "READY\n", its end, or the time runs out.
bool WaitReady(int fd) {
  std::string got;
  // The budget drops by 100 on each round whether or not data came, so there are at most 100 polls
  // of up to 100 ms each.
  for (int left = kReadyWaitMs; left > 0; left -= 100) {
    pollfd p{fd, POLLIN, 0};
    const int r = poll(&p, 1, 100);
    if (r < 0 && errno != EINTR) return false;
    if (r <= 0) continue;
    char buffer[64];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    // A result of 0 means end of file: the write end closed before READY arrived.
    if (n <= 0) return false;
    got.append(buffer, static_cast<size_t>(n));
    // The search runs over all text gathered so far, so READY is found even when it arrives split
    // across two reads.
    if (got.find("READY\n") != std::string::npos) return true;
  }
  return false;
}

}  // namespace

ZelWfsAgent::~ZelWfsAgent() { Stop(); }

int32_t ZelWfsAgent::Start(const std::string& userId) {
  if (_lPid > 0) return ZelWfsRc::kAgentAlreadyRunning;
  const std::string program = AgentProgram();
  // The text is made before fork, as is the program path, so the child only calls dup2 and exec.
  const std::string parent = std::to_string(getpid());
  int fds[2];
  // O_CLOEXEC keeps both pipe ends out of the agent after exec. dup2 gives the child's standard
  // output a copy without that flag, so that copy survives exec.
  if (pipe2(fds, O_CLOEXEC) != 0) return ZelWfsRc::kAgentNotStarted;
  const pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return ZelWfsRc::kAgentNotStarted;
  }
  if (child == 0) {
    dup2(fds[1], STDOUT_FILENO);
    const char* argv[] = {"zelpea", "--user", userId.c_str(), "--parent", parent.c_str(), nullptr};
    execvp(program.c_str(), const_cast<char* const*>(argv));
    _exit(127);
  }
  // The parent's write end must be closed here. Otherwise read would never see end of file when
  // the agent exits.
  close(fds[1]);
  const bool ready = WaitReady(fds[0]);
  close(fds[0]);
  if (ready) {
    _lPid = child;
    return ZelWfsRc::kOk;
  }
  // The agent did not report ready: it is reaped, and killed first if it still runs, so that its
  // exit code decides the result.
  int code = WaitFor(child, kStopWaitMs);
  if (code < 0) {
    kill(child, SIGKILL);
    code = WaitFor(child, kStopWaitMs);
  }
  // The agent's exit code is compared with this return code directly, so the value it exits with
  // when the lock is held passes straight through.
  if (code == ZelWfsRc::kAgentAlreadyRunning) return ZelWfsRc::kAgentAlreadyRunning;
  // 127 is the child's own _exit after a failed execvp. Any other ending, including being killed,
  // gives kAgentFailed.
  return code == 127 ? ZelWfsRc::kAgentNotStarted : ZelWfsRc::kAgentFailed;
}

int32_t ZelWfsAgent::Stop() {
  if (_lPid <= 0) return ZelWfsRc::kNotFound;
  const pid_t child = static_cast<pid_t>(_lPid);
  // _lPid is cleared before the signals are sent, so a second Stop, including the one in the
  // destructor, returns kNotFound.
  _lPid = 0;
  kill(child, SIGTERM);
  if (WaitFor(child, kStopWaitMs) < 0) {
    kill(child, SIGKILL);
    WaitFor(child, kStopWaitMs);
  }
  return ZelWfsRc::kOk;
}
