# The migration tests make sample databases with mksample.sh, which runs zelsql and zelzmsql.
foreach(name zelzm340_migration_test zelzm340_profile_test)
  if(TARGET ${name})
    add_dependencies(${name} zelsql zelzmsql)
  endif()
endforeach()
