# The manual pages render, and zelzm340's agrees with its -h text.
add_test(NAME ManPages.RenderAndAgreeWithHelp
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/manpages_test.sh ${CMAKE_BINARY_DIR})
