# The sample tests drive zelsql and mksample.sh as processes and use zelsqlcore in-process.
foreach(name samples_zelsql_test samples_collections_test)
  if(TARGET ${name})
    target_link_libraries(${name} PRIVATE zelsqlcore)
    add_dependencies(${name} zelsql zelzmsql)
  endif()
endforeach()
