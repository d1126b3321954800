/* oci.h: our own declaration of the part of Oracle's call interface that this
 * product uses, implemented by the zeloci library over SQLite.
 * Names, signatures, status codes and constants follow the published interface
 * so that code written against it reads unchanged. */
#ifndef ZEL_OCI_H
#define ZEL_OCI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Scalar types of the interface. */
typedef unsigned char ub1;
typedef signed char sb1;
typedef uint16_t ub2;
typedef int16_t sb2;
typedef uint32_t ub4;
typedef int32_t sb4;
typedef int32_t sword;
typedef unsigned char OraText;
typedef OraText text;
typedef void dvoid;

/* Handles are opaque. */
typedef struct OCIEnv OCIEnv;
typedef struct OCIError OCIError;
typedef struct OCISvcCtx OCISvcCtx;
typedef struct OCIStmt OCIStmt;
typedef struct OCIServer OCIServer;
typedef struct OCISession OCISession;
typedef struct OCIDefine OCIDefine;
typedef struct OCISnapshot OCISnapshot;
typedef struct OCIParam OCIParam;

/* Status values. */
#define OCI_SUCCESS 0
#define OCI_SUCCESS_WITH_INFO 1
#define OCI_NEED_DATA 99
#define OCI_NO_DATA 100
#define OCI_ERROR (-1)
#define OCI_INVALID_HANDLE (-2)
#define OCI_STILL_EXECUTING (-3123)
#define OCI_CONTINUE (-24200)

/* Handle and descriptor types. */
#define OCI_HTYPE_ENV 1
#define OCI_HTYPE_ERROR 2
#define OCI_HTYPE_SVCCTX 3
#define OCI_HTYPE_STMT 4
#define OCI_HTYPE_DEFINE 6
#define OCI_HTYPE_SERVER 8
#define OCI_HTYPE_SESSION 9
#define OCI_DTYPE_PARAM 53

/* Attributes. */
#define OCI_ATTR_DATA_SIZE 1
#define OCI_ATTR_DATA_TYPE 2
#define OCI_ATTR_NAME 4
#define OCI_ATTR_SERVER 6
#define OCI_ATTR_SESSION 7
#define OCI_ATTR_ROW_COUNT 9
#define OCI_ATTR_PARAM_COUNT 18
#define OCI_ATTR_USERNAME 22
#define OCI_ATTR_PASSWORD 23
#define OCI_ATTR_STMT_TYPE 24

/* Modes, credentials, syntax and fetch orientation. */
#define OCI_DEFAULT 0
#define OCI_THREADED 1
#define OCI_OBJECT 2
#define OCI_SYSDBA 2
#define OCI_CRED_RDBMS 1
#define OCI_CRED_EXT 2
#define OCI_V7_SYNTAX 2
#define OCI_NTV_SYNTAX 1
#define OCI_V8_SYNTAX 3
#define OCI_FETCH_NEXT 2
#define OCI_COMMIT_ON_SUCCESS 0x20

/* Statement types (OCI_ATTR_STMT_TYPE). */
#define OCI_STMT_SELECT 1
#define OCI_STMT_UPDATE 2
#define OCI_STMT_DELETE 3
#define OCI_STMT_INSERT 4
#define OCI_STMT_CREATE 5
#define OCI_STMT_DROP 6
#define OCI_STMT_ALTER 7
#define OCI_STMT_BEGIN 8
#define OCI_STMT_DECLARE 9

/* External data types. */
#define SQLT_CHR 1   /* character string, not NUL-terminated */
#define SQLT_NUM 2   /* Oracle number (described columns only) */
#define SQLT_INT 3   /* signed integer of 1, 2, 4 or 8 bytes */
#define SQLT_FLT 4   /* float or double */
#define SQLT_STR 5   /* NUL-terminated string */
#define SQLT_DAT 12  /* date (described columns only) */
#define SQLT_VBI 15  /* varying raw: 2-byte length, then the bytes */
#define SQLT_BIN 23  /* raw bytes */
#define SQLT_BLOB 113

/* Indicator values. */
#define OCI_IND_NOTNULL 0
#define OCI_IND_NULL (-1)

/* Environment and handles. */
sword OCIInitialize(ub4 mode, dvoid* ctxp, dvoid* (*malocfp)(dvoid* ctxp, size_t size),
                    dvoid* (*ralocfp)(dvoid* ctxp, dvoid* memptr, size_t newsize),
                    void (*mfreefp)(dvoid* ctxp, dvoid* memptr));
sword OCIEnvInit(OCIEnv** envp, ub4 mode, size_t xtramem_sz, dvoid** usrmempp);
sword OCIHandleAlloc(const dvoid* parenth, dvoid** hndlpp, ub4 type, size_t xtramem_sz,
                     dvoid** usrmempp);
sword OCIHandleFree(dvoid* hndlp, ub4 type);
sword OCIAttrSet(dvoid* trgthndlp, ub4 trghndltyp, dvoid* attributep, ub4 size, ub4 attrtype,
                 OCIError* errhp);
sword OCIAttrGet(const dvoid* trgthndlp, ub4 trghndltyp, dvoid* attributep, ub4* sizep,
                 ub4 attrtype, OCIError* errhp);
sword OCIParamGet(const dvoid* hndlp, ub4 htype, OCIError* errhp, dvoid** parmdpp, ub4 pos);
sword OCIDescriptorFree(dvoid* descp, ub4 type);
sword OCIErrorGet(dvoid* hndlp, ub4 recordno, OraText* sqlstate, sb4* errcodep, OraText* bufp,
                  ub4 bufsiz, ub4 type);

/* Server and session. */
sword OCIServerAttach(OCIServer* srvhp, OCIError* errhp, const OraText* dblink, sb4 dblink_len,
                      ub4 mode);
sword OCIServerDetach(OCIServer* srvhp, OCIError* errhp, ub4 mode);
sword OCISessionBegin(OCISvcCtx* svchp, OCIError* errhp, OCISession* usrhp, ub4 credt,
                      ub4 mode);
sword OCISessionEnd(OCISvcCtx* svchp, OCIError* errhp, OCISession* usrhp, ub4 mode);

/* Statements. */
sword OCIStmtPrepare(OCIStmt* stmtp, OCIError* errhp, const OraText* stmt, ub4 stmt_len,
                     ub4 language, ub4 mode);
sword OCIStmtExecute(OCISvcCtx* svchp, OCIStmt* stmtp, OCIError* errhp, ub4 iters, ub4 rowoff,
                     const OCISnapshot* snap_in, OCISnapshot* snap_out, ub4 mode);
sword OCIDefineByPos(OCIStmt* stmtp, OCIDefine** defnp, OCIError* errhp, ub4 position,
                     dvoid* valuep, sb4 value_sz, ub2 dty, dvoid* indp, ub2* rlenp, ub2* rcodep,
                     ub4 mode);
sword OCIStmtFetch(OCIStmt* stmtp, OCIError* errhp, ub4 nrows, ub2 orientation, ub4 mode);

/* Transactions of the session set in a service context. */
sword OCITransCommit(OCISvcCtx* svchp, OCIError* errhp, ub4 flags);
sword OCITransRollback(OCISvcCtx* svchp, OCIError* errhp, ub4 flags);

/* The embedded-SQL side: a process-wide default session, as an embedded-SQL
 * runtime keeps one. The default session is the ordinary (not SYSDBA) session
 * begun most recently and not yet ended. */
struct zeloci_sqlca {
  char sqlcaid[8];   /* "SQLCA   " */
  sb4 sqlabc;        /* sizeof(struct zeloci_sqlca) */
  sb4 sqlcode;       /* 0, or minus the Oracle error number */
  struct {
    ub2 sqlerrml;    /* length of sqlerrmc */
    char sqlerrmc[70];
  } sqlerrm;
  char sqlerrp[8];
  sb4 sqlerrd[6];    /* sqlerrd[2]: rows processed */
  char sqlwarn[8];
  char sqlext[8];
};

/* COMMIT and ROLLBACK of the default session. Both fill *sqlca (which may be
 * null) and return 0 or the positive Oracle error number (1012 when no session). */
int zeloci_commit_default(struct zeloci_sqlca* sqlca);
int zeloci_rollback_default(struct zeloci_sqlca* sqlca);

#ifdef __cplusplus
}
#endif

#endif
