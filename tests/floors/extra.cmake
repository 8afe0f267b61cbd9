# The include check over the source folders, and the check's own test on planted trees.
add_test(NAME floors COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/floors_test.sh
    ${CMAKE_SOURCE_DIR}/scripts/check-floors ${CMAKE_SOURCE_DIR})
