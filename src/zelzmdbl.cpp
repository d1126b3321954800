// zelzmdbl: the migration utility's database layer.
//
// The Oracle session and statement layer is not part of this build. Connecting reports
// that plainly and fails, so every run ends before it reads or changes a database.
#include "zelzmdbl.hpp"

#include "zelkdbg.hpp"
#include "zelktrc.hpp"
#include "zelzmmsm.hpp"

namespace {

constexpr unsigned long kComponent = 0x1000000;

// Writes text through the mirror to the log only.
void LogOnly(ZelMsgStreamMirror* mirror, unsigned long number, const ZelString& p1 = ZelString(),
             const ZelString& p2 = ZelString()) {
  mirror->_bEchoConsole = false;
  mirror->Message(number, p1, p2);
  mirror->_bEchoConsole = true;
}

}  // namespace

ZelMigDBLayer::ZelMigDBLayer(ZelMsgStreamMirror* mirror)
    : _bConnected(false), _pMirror(mirror), _szLastStatement(""), _szDBSchemaName("") {}

ZelMigDBLayer::~ZelMigDBLayer() {
  if (_bConnected) databaseDisconnect();
}

bool ZelMigDBLayer::startDBM() {
  ZelTraceScope trace(__FILE__, __LINE__, "ZelMigDBLayer::startDBM", 3, kComponent);
  return false;
}

bool ZelMigDBLayer::databaseConnect(const ZelString& dbName, const ZelString& userId,
                                    const ZelString& password) {
  ZelTraceScope trace(__FILE__, __LINE__, "ZelMigDBLayer::databaseConnect", 3, kComponent);
  if (userId.IsNull()) {
    _pMirror->Message(24170, "RTDatabaseUserID");
    return true;
  }
  if (password.IsNull()) {
    _pMirror->Message(24170, "RTDatabasePassword");
    return true;
  }
  _szUserId = userId;
  _szPassword = password;
  LogOnly(_pMirror, 30501, dbName, userId);

  ZEL_TRACE(3, 0x2, kComponent, "ZelMigDBLayer::databaseConnect",
            "ORACLE_OCI session layer not available in this build");
  _pMirror->Message(33004, "the Oracle session layer is not available in this build; ", "-1");
  _pMirror->Message(30401);
  return true;
}

bool ZelMigDBLayer::databaseDisconnect() {
  ZelTraceScope trace(__FILE__, __LINE__, "ZelMigDBLayer::databaseDisconnect", 3, kComponent);
  if (!_bConnected) zelkAssert("\"NOT CONNECTED\"==0", __FILE__, __LINE__);
  _bConnected = false;
  return false;
}

void ZelMigDBLayer::databaseCommit() {
  ZelTraceScope trace(__FILE__, __LINE__, "ZelMigDBLayer::databaseCommit", 3, kComponent);
  ZEL_REQUIRE(_bConnected);
  LogOnly(_pMirror, 30502);
}

void ZelMigDBLayer::databaseRollback() {
  ZelTraceScope trace(__FILE__, __LINE__, "ZelMigDBLayer::databaseRollback", 3, kComponent);
  ZEL_REQUIRE(_bConnected);
  LogOnly(_pMirror, 30503);
}
