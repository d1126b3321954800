-- The tables of the workflow service (platform/wfs) and their sample rows. Run as the
-- schema owner on a runtime database of any level (3.3.0, 3.3.2 or migrated): it reads
-- only columns that every level has, and the migration never reads or changes these tables.
-- Passwords are not set here: mksample.sh sets them with zelwfs, which hashes them.

-- Persons who log on to the client. PW_HASH is PBKDF2-HMAC-SHA256 of the password with
-- PW_SALT in PW_ROUNDS rounds, both as hex text; a person without a hash cannot log on.
CREATE TABLE WFS_PERSON (
  USER_ID      VARCHAR2(32) NOT NULL,
  FIRST_NAME   VARCHAR2(64),
  LAST_NAME    VARCHAR2(64),
  PERSON_LEVEL INTEGER DEFAULT 0 NOT NULL,
  ABSENT       INTEGER DEFAULT 0 NOT NULL,
  TEAM         VARCHAR2(32),
  PW_SALT      VARCHAR2(64),
  PW_HASH      VARCHAR2(128),
  PW_ROUNDS    INTEGER,
  PRIMARY KEY (USER_ID)
);

-- Work items: an activity instance (PROGRAM_ACT_INST) offered to a person.
-- STATE: 0 INACTIVE, 1 READY, 2 RUNNING, 3 FINISHED, 4 TERMINATED, 5 SUSPENDED, 6 FAILED.
CREATE TABLE WFS_WORK_ITEM (
  WIID        RAW(12) NOT NULL,
  AIID        RAW(12) NOT NULL,
  OWNER       VARCHAR2(32) NOT NULL,
  STATE       INTEGER NOT NULL,
  PRIORITY    INTEGER DEFAULT 0 NOT NULL,
  RECEIVED    DATE,
  DESCRIPTION VARCHAR2(254),
  PRIMARY KEY (WIID)
);
CREATE INDEX WFS_WORK_ITEM_OWNER ON WFS_WORK_ITEM (OWNER);

-- Control connectors between the activities of one level of a template (ACTIVITY_TEMPL
-- rows or block activities of WFS_BLOCK_ACTIVITY).
CREATE TABLE WFS_CONNECTOR (
  BTID      RAW(12) NOT NULL,
  FROM_ATID RAW(12) NOT NULL,
  TO_ATID   RAW(12) NOT NULL,
  PRIMARY KEY (BTID, FROM_ATID, TO_ATID)
);

-- Block activities: an activity of template BTID whose inner activities are those of
-- template INNER_BTID. In an instance its state is that of the BLOCK_INST of INNER_BTID
-- under the instance.
CREATE TABLE WFS_BLOCK_ACTIVITY (
  ATID       RAW(12) NOT NULL,
  BTID       RAW(12) NOT NULL,
  NAME       VARCHAR2(32) NOT NULL,
  INNER_BTID RAW(12) NOT NULL,
  PRIMARY KEY (ATID)
);
CREATE INDEX WFS_BLOCK_ACTIVITY_BTID ON WFS_BLOCK_ACTIVITY (BTID);

-- Ten persons in two teams; USER9 is absent. USERn works on the activities named Checkn.
INSERT INTO WFS_PERSON (USER_ID, FIRST_NAME, LAST_NAME, PERSON_LEVEL, ABSENT, TEAM) VALUES ('USER0', 'Alma', 'Reiter', 5, 0, 'CLAIMS');
INSERT INTO WFS_PERSON (USER_ID, FIRST_NAME, LAST_NAME, PERSON_LEVEL, ABSENT, TEAM) VALUES ('USER1', 'Bruno', 'Falk', 3, 0, 'CLAIMS');
INSERT INTO WFS_PERSON (USER_ID, FIRST_NAME, LAST_NAME, PERSON_LEVEL, ABSENT, TEAM) VALUES ('USER2', 'Carla', 'Mendes', 2, 0, 'CLAIMS');
INSERT INTO WFS_PERSON (USER_ID, FIRST_NAME, LAST_NAME, PERSON_LEVEL, ABSENT, TEAM) VALUES ('USER3', 'Dario', 'Villa', 1, 0, 'CLAIMS');
INSERT INTO WFS_PERSON (USER_ID, FIRST_NAME, LAST_NAME, PERSON_LEVEL, ABSENT, TEAM) VALUES ('USER4', 'Edda', 'Holm', 1, 0, 'CLAIMS');
INSERT INTO WFS_PERSON (USER_ID, FIRST_NAME, LAST_NAME, PERSON_LEVEL, ABSENT, TEAM) VALUES ('USER5', 'Farid', 'Nasser', 4, 0, 'AUDIT');
INSERT INTO WFS_PERSON (USER_ID, FIRST_NAME, LAST_NAME, PERSON_LEVEL, ABSENT, TEAM) VALUES ('USER6', 'Greta', 'Lind', 2, 0, 'AUDIT');
INSERT INTO WFS_PERSON (USER_ID, FIRST_NAME, LAST_NAME, PERSON_LEVEL, ABSENT, TEAM) VALUES ('USER7', 'Hugo', 'Brandt', 1, 0, 'AUDIT');
INSERT INTO WFS_PERSON (USER_ID, FIRST_NAME, LAST_NAME, PERSON_LEVEL, ABSENT, TEAM) VALUES ('USER8', 'Ines', 'Duarte', 1, 0, 'AUDIT');
INSERT INTO WFS_PERSON (USER_ID, FIRST_NAME, LAST_NAME, PERSON_LEVEL, ABSENT, TEAM) VALUES ('USER9', 'Jonas', 'Berg', 0, 1, 'AUDIT');

-- One work item per program activity instance, for the person of its activity's number;
-- states and priorities vary with the process so that filters have something to choose.
INSERT INTO WFS_WORK_ITEM (WIID, AIID, OWNER, STATE, PRIORITY, RECEIVED, DESCRIPTION)
  SELECT '0D' || SUBSTR(A.AIID, 3), A.AIID, 'USER' || SUBSTR(A.NAME, 6),
         CASE MOD(TO_NUMBER(SUBSTR(A.BIID, 3)), 4) WHEN 0 THEN 1 WHEN 1 THEN 2 WHEN 2 THEN 1 ELSE 5 END,
         MOD(TO_NUMBER(SUBSTR(A.BIID, 3)) * 7, 10),
         TO_DATE(A.ACTIVATED.AS_DATE_STRING(), 'YYYY-MM-DD-HH24.MI.SS'),
         'Check part ' || SUBSTR(A.NAME, 6) || ' of claim ' || P.NAME
    FROM PROGRAM_ACT_INST A, PROCESS_INST P
   WHERE P.BIID = A.BIID AND SUBSTR(A.NAME, 1, 5) = 'Check';

-- Each template's checks run one after the other. The generator names the activity
-- templates BTID || '0' || n; the join on the key keeps a million-row sample quick.
INSERT INTO WFS_CONNECTOR (BTID, FROM_ATID, TO_ATID)
  SELECT A.BTID, A.ATID, B.ATID FROM ACTIVITY_TEMPL A, ACTIVITY_TEMPL B
   WHERE SUBSTR(A.NAME, 1, 5) = 'Check' AND SUBSTR(B.NAME, 1, 5) = 'Check' AND B.BTID = A.BTID
     AND B.ATID = A.BTID || '0' || (TO_NUMBER(SUBSTR(A.NAME, 6)) + 1);

-- Every template but the first ends in a block activity "Review" holding the first
-- template's checks.
INSERT INTO WFS_BLOCK_ACTIVITY (ATID, BTID, NAME, INNER_BTID)
  SELECT T.BTID || 'FF', T.BTID, 'Review', F.BTID
    FROM PROCESS_TEMPL T, (SELECT MIN(BTID) AS BTID FROM PROCESS_TEMPL) F
   WHERE T.BTID <> F.BTID;
INSERT INTO WFS_CONNECTOR (BTID, FROM_ATID, TO_ATID)
  SELECT A.BTID, A.ATID, B.ATID FROM ACTIVITY_TEMPL A, WFS_BLOCK_ACTIVITY B
   WHERE A.BTID = B.BTID AND A.NAME = 'Check9';
COMMIT;
