// zeldconn: the embedded-SQL connection module, the transaction statements of zelzm340.
//
// Both act on the embedded-SQL runtime's default session: the ordinary session the
// database layer began most recently.
#ifndef ZELDCONN_HPP
#define ZELDCONN_HPP

// COMMIT. Throws ZelSQLException, with the statement's SQLCA, when the runtime reports
// a negative SQLCODE; warnings return normally.
void commit();

// ROLLBACK. Reports nothing and throws nothing; a failure is traced only.
void rollback();

#endif
