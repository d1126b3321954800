// zelocifault: the fault seam for tests. Off unless one of its variables is set:
//   ZEL_OCI_FAULT_STATEMENT="N:ORA"  the Nth statement executed in this process fails
//                                     with ORA-<ORA> before it does anything
//   ZEL_OCI_FAULT_COMMIT="ORA"        every commit fails with ORA-<ORA>, committing nothing
//   ZEL_OCI_FAULT_KILL="N"            the process is killed (SIGKILL) right after the
//                                     Nth statement, before anything else happens
//   ZEL_OCI_FAULT_PREPARE="N:ORA"     the Nth statement prepared in this process fails
//                                     with ORA-<ORA>
//   ZEL_OCI_FAULT_SESSION_END="ORA"   every session end fails with ORA-<ORA>, ending nothing
#ifndef ZELOCIFAULT_HPP
#define ZELOCIFAULT_HPP

namespace zeloci {

class Fault {
 public:
  // Counts a statement; throws the configured error when it is the one to fail.
  static void BeforeStatement();
  // Kills the process when the statement just counted is the configured one.
  static void AfterStatement();
  // Throws the configured commit error.
  static void BeforeCommit();
  // Counts a prepare; the configured error number when it is the one to fail, else 0.
  static int PrepareError();
  // Throws the configured session-end error.
  static void BeforeSessionEnd();
};

}  // namespace zeloci

#endif
