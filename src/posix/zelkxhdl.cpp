// zelkxhdl: the crash report (fatal-signal handler).
//
// Everything reached from the handler is async-signal-safe: no heap, no stdio, no locale;
// the text is built in a static buffer and written with one write(2). Memory of the dead
// stack is only read through a pipe, so an unreadable frame ends the walk with EFAULT
// instead of a second fault. dladdr is the one exception; it only takes the loader's lock.
#include "posix/zelkxhdl.hpp"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include "zelksysi.hpp"

namespace {

constexpr std::size_t kNameMax = 4096;
constexpr std::size_t kReportMax = 64 * 1024;
constexpr int kMaxFrames = 256;
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

char s_szFileName[kNameMax] = "zeltrc.log";
char s_report[kReportMax];
std::atomic<bool> s_bReported{false};
bool s_bInstalled = false;

// Room for the handler when the fault is a stack overflow.
alignas(16) char s_altStack[64 * 1024];

// ---------------------------------------------------------------------------------------
// Text building without the C library's formatting.

class Text {
 public:
  Text(char* buf, std::size_t cap) : _buf(buf), _cap(cap) {}

  Text& Str(const char* s) {
    while (s != nullptr && *s != '\0') Put(*s++);
    return *this;
  }
  // At least `digits` lower-case hex digits.
  Text& Hex(std::uint64_t v, int digits) { return Num(v, 16, digits); }
  Text& Dec(std::uint64_t v, int digits = 1) { return Num(v, 10, digits); }
  std::size_t Length() const { return _len; }

 private:
  void Put(char c) {
    if (_len < _cap) _buf[_len++] = c;
  }
  Text& Num(std::uint64_t v, unsigned base, int digits) {
    char tmp[24];
    int n = 0;
    do {
      tmp[n++] = "0123456789abcdef"[v % base];
      v /= base;
    } while (v != 0);
    while (n < digits && n < static_cast<int>(sizeof tmp)) tmp[n++] = '0';
    while (n > 0) Put(tmp[--n]);
    return *this;
  }

  char* _buf;
  std::size_t _cap;
  std::size_t _len = 0;
};

// Reads `size` bytes at `addr` of our own memory without faulting: the kernel copies
// them into a pipe and reports EFAULT for an unreadable address.
class SafeReader {
 public:
  SafeReader() { _ok = pipe2(_fd, O_CLOEXEC | O_NONBLOCK) == 0; }
  ~SafeReader() {
    if (_ok) {
      close(_fd[0]);
      close(_fd[1]);
    }
  }
  bool Read(std::uintptr_t addr, void* out, std::size_t size) {
    if (!_ok || addr == 0) return false;
    ssize_t w = write(_fd[1], reinterpret_cast<const void*>(addr), size);
    if (w <= 0) return false;
    ssize_t r = read(_fd[0], out, static_cast<std::size_t>(w));
    return w == static_cast<ssize_t>(size) && r == w;
  }

 private:
  int _fd[2] = {-1, -1};
  bool _ok = false;
};

// ---------------------------------------------------------------------------------------
// Logical address: module, ELF section and offset in that section.

struct Logical {
  const char* module = nullptr;  // file name of the module, or null when not found
  unsigned section = 0;          // ELF section index, 0 when none contains the address
  std::uint64_t offset = 0;      // distance from the section's start
  bool Found() const { return module != nullptr && section != 0; }
};

char s_exePath[kNameMax];

const char* ExePath() {
  if (s_exePath[0] == '\0') ZelSysExecutablePath(s_exePath, sizeof s_exePath);
  return s_exePath[0] != '\0' ? s_exePath : nullptr;
}

bool ReadAt(int fd, void* out, std::size_t size, std::uint64_t offset) {
  return pread(fd, out, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
}

// Finds the allocated section of the module file that holds the address.
void FindSection(const char* file, std::uintptr_t base, std::uintptr_t addr, Logical& out) {
  int fd = open(file, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  Elf64_Ehdr eh;
  if (ReadAt(fd, &eh, sizeof eh, 0) && std::memcmp(eh.e_ident, ELFMAG, SELFMAG) == 0 &&
      eh.e_ident[EI_CLASS] == ELFCLASS64) {
    // The load bias is the mapping base minus the lowest loaded virtual address.
    std::uint64_t lowest = ~std::uint64_t{0};
    for (unsigned i = 0; i < eh.e_phnum; ++i) {
      Elf64_Phdr ph;
      if (!ReadAt(fd, &ph, sizeof ph, eh.e_phoff + std::uint64_t{i} * eh.e_phentsize)) break;
      if (ph.p_type == PT_LOAD && ph.p_vaddr < lowest) lowest = ph.p_vaddr;
    }
    if (lowest != ~std::uint64_t{0}) {
      std::uint64_t vaddr = addr - (base - (lowest & ~std::uint64_t{0xfff}));
      for (unsigned i = 1; i < eh.e_shnum; ++i) {
        Elf64_Shdr sh;
        if (!ReadAt(fd, &sh, sizeof sh, eh.e_shoff + std::uint64_t{i} * eh.e_shentsize)) break;
        if ((sh.sh_flags & SHF_ALLOC) != 0 && sh.sh_size > 0 && vaddr >= sh.sh_addr &&
            vaddr < sh.sh_addr + sh.sh_size) {
          out.section = i;
          out.offset = vaddr - sh.sh_addr;
          break;
        }
      }
    }
  }
  close(fd);
}

Logical LogicalAddress(std::uintptr_t addr) {
  Logical result;
  Dl_info info;
  if (addr == 0 || dladdr(reinterpret_cast<void*>(addr), &info) == 0 || info.dli_fbase == nullptr)
    return result;
  // The main program has no name of its own in the loader's list.
  const char* file = (info.dli_fname != nullptr && info.dli_fname[0] != '\0') ? info.dli_fname
                                                                              : ExePath();
  if (file == nullptr) return result;
  result.module = file;
  FindSection(file, reinterpret_cast<std::uintptr_t>(info.dli_fbase), addr, result);
  return result;
}

// ---------------------------------------------------------------------------------------
// Report parts.

// Days since 1970-01-01 to a civil date (proleptic Gregorian); gmtime_r may take a lock.
void CivilFromDays(std::int64_t z, long& y, unsigned& m, unsigned& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<long>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

void AppendUtcNow(Text& t) {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  const std::int64_t secs = ts.tv_sec;
  const std::int64_t days = secs >= 0 ? secs / 86400 : (secs - 86399) / 86400;
  const std::int64_t sod = secs - days * 86400;
  long y;
  unsigned m, d;
  CivilFromDays(days, y, m, d);
  t.Dec(static_cast<std::uint64_t>(y), 4).Str("-").Dec(m, 2).Str("-").Dec(d, 2).Str(" ");
  t.Dec(static_cast<std::uint64_t>(sod / 3600), 2).Str(":");
  t.Dec(static_cast<std::uint64_t>(sod / 60 % 60), 2).Str(":");
  t.Dec(static_cast<std::uint64_t>(sod % 60), 2).Str(".");
  t.Dec(static_cast<std::uint64_t>(ts.tv_nsec / 1000), 6);
}

// The program name: executable file name without directory and extension.
void AppendProgramName(Text& t) {
  const char* path = ExePath();
  if (path == nullptr) {
    t.Str("unknown");
    return;
  }
  const char* name = std::strrchr(path, '/');
  name = name != nullptr ? name + 1 : path;
  const char* dot = std::strrchr(name, '.');
  for (const char* p = name; *p != '\0' && p != dot; ++p) {
    const char c[2] = {*p, '\0'};
    t.Str(c);
  }
}

void AppendLogical(Text& t, const Logical& where, int offsetDigits) {
  t.Hex(where.section, offsetDigits == 8 ? 2 : 4).Str(":");
  if (offsetDigits == 8) t.Str("0x");
  t.Hex(where.offset, 8).Str(" ").Str(where.module);
}

#if defined(__x86_64__)

std::uint64_t Reg(const ucontext_t* uc, int index) {
  return static_cast<std::uint64_t>(uc->uc_mcontext.gregs[index]);
}

std::uint16_t ReadDs() {
  std::uint16_t v;
  __asm__ volatile("mov %%ds, %0" : "=r"(v));
  return v;
}

std::uint16_t ReadEs() {
  std::uint16_t v;
  __asm__ volatile("mov %%es, %0" : "=r"(v));
  return v;
}

void AppendRegisters(Text& t, const ucontext_t* uc) {
  // CS, GS, FS and SS share one word of the context, 16 bits each.
  const std::uint64_t seg = Reg(uc, REG_CSGSFS);
  const unsigned cs = seg & 0xffff, gs = (seg >> 16) & 0xffff, fs = (seg >> 32) & 0xffff,
                 ss = (seg >> 48) & 0xffff;
  auto r = [&](const char* name, int index) -> Text& { return t.Str(name).Str("0x").Hex(Reg(uc, index), 16); };
  auto s = [&](const char* name, unsigned v) -> Text& { return t.Str(name).Str("0x").Hex(v, 4); };
  t.Str("\nRegisters:\n");
  r("RAX: ", REG_RAX); s("   CS: ", cs); r("   RIP: ", REG_RIP);
  t.Str("   FLG: 0x").Hex(Reg(uc, REG_EFL), 8).Str("\n");
  r("RBX: ", REG_RBX); s("   SS: ", ss); r("   RSP: ", REG_RSP); r("   RBP: ", REG_RBP).Str("\n");
  r("RCX: ", REG_RCX); s("   DS: ", ReadDs()); r("   RSI: ", REG_RSI); s("   FS: ", fs).Str("\n");
  r("RDX: ", REG_RDX); s("   ES: ", ReadEs()); r("   RDI: ", REG_RDI); s("   GS: ", gs).Str("\n");
  r("R8:  ", REG_R8); r("   R9:  ", REG_R9); r("   R10: ", REG_R10); r("   R11: ", REG_R11).Str("\n");
  r("R12: ", REG_R12); r("   R13: ", REG_R13); r("   R14: ", REG_R14); r("   R15: ", REG_R15).Str("\n\n");
}

// Walks the frame-pointer chain: the return address lies in the word after the saved
// frame pointer. The walk ends at an unreadable frame, or one that is not above the last.
void AppendCallStack(Text& t, const ucontext_t* uc) {
  t.Str("Call stack:\n Address   Frame   Logical addr Module\n");
  SafeReader reader;
  std::uint64_t pc = Reg(uc, REG_RIP);
  std::uint64_t frame = Reg(uc, REG_RBP);
  for (int n = 0; n < kMaxFrames; ++n) {
    t.Hex(pc, 16).Str(" ").Hex(frame, 16);
    const Logical where = LogicalAddress(pc);
    if (where.Found()) {
      t.Str(" ");
      AppendLogical(t, where, 4);
    }
    t.Str("\n");
    std::uint64_t words[2];
    if (!reader.Read(frame, words, sizeof words)) break;
    const std::uint64_t next = words[0];
    pc = words[1];
    if (next % sizeof(void*) != 0 || next <= frame) break;
    frame = next;
  }
}

bool IsStackFault(const siginfo_t* info, const ucontext_t* uc) {
  const std::uint64_t fault = reinterpret_cast<std::uintptr_t>(info->si_addr);
  const std::uint64_t sp = Reg(uc, REG_RSP);
  constexpr std::uint64_t kNear = 64 * 1024;
  return fault != 0 && fault + kNear >= sp && fault <= sp + kNear;
}

std::uint64_t FaultAddress(const ucontext_t* uc) { return Reg(uc, REG_RIP); }

#else

void AppendRegisters(Text&, const ucontext_t*) {}
void AppendCallStack(Text& t, const ucontext_t*) { t.Str("Call stack:\n (n/a)\n"); }
bool IsStackFault(const siginfo_t*, const ucontext_t*) { return false; }
std::uint64_t FaultAddress(const ucontext_t*) { return 0; }

#endif

void DumpException(int sig, const siginfo_t* info, const ucontext_t* uc) {
  if (s_bReported.exchange(true)) return;
  Text t(s_report, sizeof s_report);
  t.Str("------------------- Exception occurred--------------------------------\n");
  t.Str("Process/Thread: ");
  AppendProgramName(t);
  t.Str(" ( ").Dec(static_cast<std::uint64_t>(getpid()));
  t.Str(" / ").Dec(static_cast<std::uint64_t>(syscall(SYS_gettid))).Str(" ) on ");
  AppendUtcNow(t);
  t.Str("\n");

  const ZelCrashReport::Code code =
      ZelCrashReport::CodeFor(sig, info != nullptr ? info->si_code : 0,
                              sig == SIGSEGV && info != nullptr && uc != nullptr && IsStackFault(info, uc));
  t.Str("Exception code: 0x").Hex(code.code, 8).Str(" ").Str(code.name).Str("\n");

  const std::uint64_t fault = uc != nullptr ? FaultAddress(uc) : 0;
  t.Str("Fault address:  0x").Hex(fault, 16);
  const Logical where = LogicalAddress(fault);
  if (where.Found()) {
    t.Str(" 0x");
    AppendLogical(t, where, 8);
  }
  t.Str("\n");

  if (uc != nullptr) {
    AppendRegisters(t, uc);
    AppendCallStack(t, uc);
  } else {
    t.Str("Call stack:\n (n/a)\n");
  }
  t.Str("------------------- End of Exception --------------------------------\n");

  // Without the file the report is lost; nothing else can be done from here.
  int fd = open(s_szFileName, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd >= 0) {
    ssize_t ignored = write(fd, s_report, t.Length());
    (void)ignored;
    close(fd);
  }
}

void OnFatalSignal(int sig, siginfo_t* info, void* context) {
  const int savedErrno = errno;
  DumpException(sig, info, static_cast<const ucontext_t*>(context));
  // Back to the default action; the signal stays blocked until we return, so the
  // raised one (or the faulting instruction, executed again) then ends the process.
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  raise(sig);
  errno = savedErrno;
}

bool Install() {
  stack_t alt{};
  alt.ss_sp = s_altStack;
  alt.ss_size = sizeof s_altStack;
  sigaltstack(&alt, nullptr);

  struct sigaction action {};
  action.sa_sigaction = OnFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  bool ok = true;
  for (int sig : kSignals) ok = sigaction(sig, &action, nullptr) == 0 && ok;
  s_bInstalled = ok;
  return ok;
}

const bool s_bInstallNow = Install();

}  // namespace

// Named by a link option of the kernel library, so that this object (and with it the
// installation above) is part of every program linked with the kernel.
extern "C" const bool zelkxhdl_installed = s_bInstallNow;

namespace ZelCrashReport {

bool IsInstalled() { return s_bInstalled; }

void SetFileName(const char* name) {
  if (name == nullptr || name[0] == '\0') return;
  const std::size_t len = std::strlen(name);
  if (len >= kNameMax) return;
  std::memcpy(s_szFileName, name, len + 1);
}

const char* FileName() { return s_szFileName; }

Code CodeFor(int signal, int code, bool stackFault) {
  switch (signal) {
    case SIGSEGV:
      return stackFault ? Code{0xC00000FD, "STACK_OVERFLOW"} : Code{0xC0000005, "ACCESS_VIOLATION"};
    case SIGBUS:
      return code == BUS_ADRALN ? Code{0x80000002, "DATATYPE_MISALIGNMENT"}
                                : Code{0xC0000006, "IN_PAGE_ERROR"};
    case SIGILL:
      return (code == ILL_PRVOPC || code == ILL_PRVREG) ? Code{0xC0000096, "PRIV_INSTRUCTION"}
                                                        : Code{0xC000001D, "ILLEGAL_INSTRUCTION"};
    case SIGFPE:
      switch (code) {
        case FPE_INTDIV: return {0xC0000094, "INT_DIVIDE_BY_ZERO"};
        case FPE_INTOVF: return {0xC0000095, "INT_OVERFLOW"};
        case FPE_FLTDIV: return {0xC000008E, "FLT_DIVIDE_BY_ZERO"};
        case FPE_FLTOVF: return {0xC0000091, "FLT_OVERFLOW"};
        case FPE_FLTUND: return {0xC0000093, "FLT_UNDERFLOW"};
        case FPE_FLTRES: return {0xC000008F, "FLT_INEXACT_RESULT"};
        case FPE_FLTSUB: return {0xC000008C, "ARRAY_BOUNDS_EXCEEDED"};
        default: return {0xC0000090, "FLT_INVALID_OPERATION"};
      }
    case SIGABRT:
      // No entry of the code table fits; the system's own code for a fatal
      // application exit, named as its system message names it.
      return {0x40000015, "FATAL_APP_EXIT"};
    default:
      return {0xC0000025, "NONCONTINUABLE_EXCEPTION"};
  }
}

}  // namespace ZelCrashReport
