# The Windows package: a ZIP (CPack) with dynaskop-cli.exe and the README's
# command-line section as a text file with Windows line ends. Made by
# scripts/package-windows.
file(READ ${CMAKE_SOURCE_DIR}/README.md readme)
string(FIND "${readme}" "## The command-line tool" section_start)
if(section_start LESS 0)
  message(FATAL_ERROR "README.md has no section \"The command-line tool\"")
endif()
string(SUBSTRING "${readme}" ${section_start} -1 section)
# The section ends where the next one of its level begins.
string(LENGTH "## " heading_length)
string(SUBSTRING "${section}" ${heading_length} -1 after_heading)
string(FIND "${after_heading}" "\n## " section_end)
if(section_end GREATER_EQUAL 0)
  math(EXPR section_end "${section_end} + ${heading_length} + 1")
  string(SUBSTRING "${section}" 0 ${section_end} section)
endif()
set(readme_text ${CMAKE_BINARY_DIR}/package/README.txt)
string(REPLACE "\n" "\r\n" section "${section}")
file(WRITE ${readme_text}
  "Dynaskop Monitor ${PROJECT_VERSION}: dynaskop-cli for Windows\r\n\r\n${section}")

install(TARGETS dynaskop-cli RUNTIME DESTINATION .)
install(FILES ${readme_text} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME dynaskop-cli)
set(CPACK_PACKAGE_VENDOR Korvane)
set(CPACK_PACKAGE_FILE_NAME dynaskop-cli-${PROJECT_VERSION}-win64)
set(CPACK_STRIP_FILES ON)
include(CPack)

if(BUILD_TESTING)
  add_test(NAME WindowsCliPackage
           COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR}
                   -DWINE_RUN=${CMAKE_SOURCE_DIR}/scripts/wine-run
                   -P ${CMAKE_SOURCE_DIR}/cmake/windows/checkpackage.cmake)
  set_tests_properties(WindowsCliPackage PROPERTIES TIMEOUT 120)
endif()
