# The migration tests make sample databases with mksample.sh, which runs zelsql and zelzmsql.
if(TARGET zelzm340_migration_test)
  add_dependencies(zelzm340_migration_test zelsql zelzmsql)
endif()
