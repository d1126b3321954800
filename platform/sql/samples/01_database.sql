-- The tablespaces and the schema owner of a runtime database.
-- Run as SYS with the SYSDBA privilege on a new database.
-- &DBDIR: the database directory; &OWNER, &PASSWORD: the schema owner.

CREATE TABLESPACE ACTWI DATAFILE '&DBDIR/actwi01.dbf' SIZE 20M AUTOEXTEND ON;
CREATE TABLESPACE CONTAINR DATAFILE '&DBDIR/containr01.dbf' SIZE 5M AUTOEXTEND ON;

CREATE USER &OWNER IDENTIFIED BY &PASSWORD;
-- The migration reads the data files of ACTWI through a SYSDBA session of its own user,
-- and creates its new tablespace through its ordinary session.
GRANT SYSDBA TO &OWNER;
GRANT DBA TO &OWNER;
