// zelwfsagt: the program execution agent as the service sees it: a zelpea process that
// this service started for one person, and its start and stop.
//
// The program is ZEL_PEA_PROGRAM when set, else zelpea beside the running executable,
// else zelpea along PATH. It reports "READY" on its standard output once it holds the
// person's lock, or ends with 111 when another agent of the person holds it.
#ifndef ZELWFSAGT_HPP
#define ZELWFSAGT_HPP

#include <cstdint>
#include <string>

class ZelWfsAgent {
 public:
  ZelWfsAgent() = default;
  ~ZelWfsAgent();   // stops a running agent
  ZelWfsAgent(const ZelWfsAgent&) = delete;
  ZelWfsAgent& operator=(const ZelWfsAgent&) = delete;

  // 0 started; 111 another agent of userId runs; 112 the program could not be run;
  // 113 it ended or stayed silent without reporting ready.
  int32_t Start(const std::string& userId);
  // Ends the agent and waits for it. 0, or 106 when none was started.
  int32_t Stop();
  bool Started() const { return _lPid > 0; }

 private:
  long _lPid = 0;   // the agent's process id while started
};

#endif
