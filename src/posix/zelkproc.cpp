// POSIX implementation of ZelRunProcess: fork, exec, and poll the three pipes
// so that a chatty child never blocks on a full pipe.
#include "zelkproc.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Builds the child's environment as "NAME=value" strings: the parent's variables first, then names
// in options.unsetEnv are removed, then options.env adds or overrides entries, so a name in both
// lists ends up set. The std::map keeps one entry per name in sorted order, and an environ entry
// without '=' is skipped.
std::vector<std::string> buildEnvironment(const ZelProcessOptions& options) {
  std::map<std::string, std::string> env;
  for (char** e = environ; *e; ++e) {
    const char* eq = std::strchr(*e, '=');
    if (eq) env[std::string(*e, static_cast<size_t>(eq - *e))] = eq + 1;
  }
  for (const auto& name : options.unsetEnv) env.erase(name);
  for (const auto& [name, value] : options.env) env[name] = value;
  std::vector<std::string> out;
  for (const auto& [name, value] : env) out.push_back(name + "=" + value);
  return out;
}

// Closes a descriptor at most once and marks it -1, which the poll loop reads as "this stream is
// finished".
void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

ZelProcessResult ZelRunProcess(const std::string& program,
                               const std::vector<std::string>& args,
                               const ZelProcessOptions& options) {
  // argv and envp point into program, args and envStrings, so those must outlive the execve in the
  // child; argv[0] is the program path itself.
  std::vector<std::string> envStrings = buildEnvironment(options);
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);

  int inPipe[2], outPipe[2], errPipe[2], execPipe[2];
  // execPipe is close-on-exec. A successful execve closes its write end, so the parent's read sees
  // end of file, while a failed chdir or execve writes errno into it.
  if (::pipe(inPipe) || ::pipe(outPipe) || ::pipe(errPipe) || ::pipe2(execPipe, O_CLOEXEC))
    throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));

  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (pid == 0) {
    ::dup2(inPipe[0], 0);
    ::dup2(outPipe[1], 1);
    ::dup2(errPipe[1], 2);
    // The child keeps the pipes only as descriptors 0, 1 and 2, so the parent sees end of file
    // once the child's side is closed.
    for (int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1], execPipe[0]})
      ::close(fd);
    if (!options.workDir.empty() && ::chdir(options.workDir.c_str()) != 0) {
      int e = errno;
      (void)!::write(execPipe[1], &e, sizeof e);
      ::_exit(127);
    }
    ::execve(program.c_str(), argv.data(), envp.data());
    int e = errno;
    (void)!::write(execPipe[1], &e, sizeof e);
    ::_exit(127);
  }
  ::close(inPipe[0]);
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  ::close(execPipe[1]);

  int execErrno = 0;
  // Blocks until the child has exec'd or exited; a full int read means the child reported an
  // errno.
  bool execFailed = ::read(execPipe[0], &execErrno, sizeof execErrno) == sizeof execErrno;
  ::close(execPipe[0]);

  ZelProcessResult result;
  int fds[3] = {inPipe[1], outPipe[0], errPipe[0]};
  std::string* sinks[3] = {nullptr, &result.out, &result.err};
  size_t written = 0;
  ::signal(SIGPIPE, SIG_IGN);
  // With no input, stdin is closed at once, so the child reads end of file instead of waiting.
  if (options.input.empty()) closeFd(fds[0]);
  // Writing input and draining both outputs in one loop keeps either side from blocking on a full
  // pipe. Slot 0 waits for POLLOUT and slots 1 and 2 for POLLIN; a finished slot holds -1, which
  // poll ignores.
  while (fds[0] >= 0 || fds[1] >= 0 || fds[2] >= 0) {
    pollfd p[3];
    for (int i = 0; i < 3; ++i) p[i] = {fds[i], static_cast<short>(i == 0 ? POLLOUT : POLLIN), 0};
    if (::poll(p, 3, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0] >= 0 && p[0].revents) {
      // Partial writes advance written. For example, 100000 bytes sent as 65536 and then 34464
      // close stdin after the second write.
      ssize_t n = ::write(fds[0], options.input.data() + written, options.input.size() - written);
      if (n > 0) written += static_cast<size_t>(n);
      if (n < 0 || written == options.input.size()) closeFd(fds[0]);
    }
    for (int i = 1; i < 3; ++i) {
      if (fds[i] < 0 || !p[i].revents) continue;
      char buf[65536];
      ssize_t n = ::read(fds[i], buf, sizeof buf);
      // A positive count is appended to out or err. Zero is end of file, and any error but EINTR
      // also ends that stream.
      if (n > 0) sinks[i]->append(buf, static_cast<size_t>(n));
      else if (n == 0 || errno != EINTR) closeFd(fds[i]);
    }
  }

  int status = 0;
  // Reaps the child, retrying when a signal interrupts the wait, before an exec failure is raised.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (execFailed)
    throw std::runtime_error("cannot run " + program + ": " + std::strerror(execErrno));
  // Only the field that matches the kind of termination is set; the other keeps the value it was
  // initialised with.
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}
