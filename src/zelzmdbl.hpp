// zelzmdbl: the migration utility's database layer, its only path to the runtime database.
//
// Every operation that can fail returns true on failure, after writing its messages
// through the mirror. This build has no session layer yet: connecting fails with a clear
// message, so that nothing pretends to reach a database.
#ifndef ZELZMDBL_HPP
#define ZELZMDBL_HPP

#include "zelkstr.hpp"

class ZelMsgStreamMirror;

class ZelMigDBLayer {
 public:
  explicit ZelMigDBLayer(ZelMsgStreamMirror* mirror);
  ~ZelMigDBLayer();   // disconnects a connected layer
  ZelMigDBLayer(const ZelMigDBLayer&) = delete;
  ZelMigDBLayer& operator=(const ZelMigDBLayer&) = delete;

  // The names substituted for "<OMBRADBNAM>" and "<OMBRASGPRE>" in statement texts.
  void setDBName(const ZelString& dbName) { _szDBName = dbName; }
  void setDBSchemaName(const ZelString& schemaName) { _szDBSchemaName = schemaName; }

  bool startDBM();
  bool databaseConnect(const ZelString& dbName, const ZelString& userId, const ZelString& password);
  bool databaseDisconnect();
  void databaseCommit();
  void databaseRollback();

  bool IsConnected() const { return _bConnected; }

 private:
  ZelString _szUserId;
  ZelString _szPassword;
  bool _bConnected;
  ZelMsgStreamMirror* _pMirror;   // not owned
  ZelString _szLastStatement;
  ZelString _szDBName;
  ZelString _szDBSchemaName;
};

#endif
