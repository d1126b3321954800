/* zeloci_admin.h: administration entry points of the zeloci database that have
 * no counterpart in the call interface. */
#ifndef ZEL_OCI_ADMIN_H
#define ZEL_OCI_ADMIN_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Creates a new, empty database for the net service name `name` (resolved as
 * OCIServerAttach resolves it: $ZEL_DB_HOME/<name>, or the name itself when it
 * contains a '/'). The database holds the user SYS with the SYSDBA and DBA
 * privileges and the password `sysPassword`, and the tablespace SYSTEM.
 * Returns 0, or an Oracle error number with "ORA-nnnnn: text" in errbuf
 * (1501 when the directory already holds a database or cannot be made). */
int zeloci_create_database(const char* name, const char* sysPassword, char* errbuf,
                           size_t errbufSize);

/* Choices for a new database; zero in every field gives the defaults. */
struct zeloci_db_options {
  /* PBKDF2 rounds of the password hashes: 0 for 600000, otherwise at least 1000.
   * Fewer rounds make a logon cheaper and a stolen catalog easier to attack. */
  int hash_rounds;
  /* Nonzero: a commit does not wait for the disk. A process that dies loses nothing
   * it committed; a machine that stops may. Meant for test databases. */
  int no_sync;
};

/* zeloci_create_database with options (NULL: the defaults); 1501 for bad options. */
int zeloci_create_database_opt(const char* name, const char* sysPassword, const struct zeloci_db_options* options,
                               char* errbuf, size_t errbufSize);

/* Resolves a net service name to its database directory (same rule as above).
 * Returns the length written (without NUL), or 0 when the name is empty or the
 * buffer is too small. */
size_t zeloci_resolve_name(const char* name, char* buf, size_t bufSize);

#ifdef __cplusplus
}
#endif

#endif
