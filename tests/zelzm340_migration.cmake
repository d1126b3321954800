# The migration tests make sample databases with mksample.sh, which runs zelsql and zelzmsql.
foreach(test zelzm340_migration_test zelzm340_resume_test zelzm340_profile_test)
  if(TARGET ${test})
    add_dependencies(${test} zelsql zelzmsql)
  endif()
endforeach()
