-- Marks a runtime database that holds the 3.3.2 schema as release 3.3.2.
UPDATE SYSTEM_GROUP SET VERSION = 3, RELEASE = 3, MODIFICATION_LEVEL = 2, MIGRATION_STEP = 0;
COMMIT;
