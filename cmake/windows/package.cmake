# The Windows package: a ZIP (CPack) with dynaskop-cli.exe, dynaskop.exe
# where the window is built, and the README's sections on them as a text
# file with Windows line ends. Made by scripts/package-windows.
file(READ ${CMAKE_SOURCE_DIR}/README.md readme)
# A section of the README: from its heading to where the next one of its
# level begins.
function(readme_section heading out)
  string(FIND "${readme}" "## ${heading}" section_start)
  if(section_start LESS 0)
    message(FATAL_ERROR "README.md has no section \"${heading}\"")
  endif()
  string(SUBSTRING "${readme}" ${section_start} -1 section)
  string(LENGTH "## " heading_length)
  string(SUBSTRING "${section}" ${heading_length} -1 after_heading)
  string(FIND "${after_heading}" "\n## " section_end)
  if(section_end GREATER_EQUAL 0)
    math(EXPR section_end "${section_end} + ${heading_length} + 1")
    string(SUBSTRING "${section}" 0 ${section_end} section)
  endif()
  string(REPLACE "\n" "\r\n" section "${section}")
  set(${out} "${section}" PARENT_SCOPE)
endfunction()

readme_section("The command-line tool" section)
set(readme_text ${CMAKE_BINARY_DIR}/package/README.txt)
if(DYNASKOP_WITH_QT)
  readme_section("The window on Windows" window_section)
  file(WRITE ${readme_text}
    "Dynaskop Monitor ${PROJECT_VERSION} for Windows\r\n\r\n${window_section}\r\n${section}")
else()
  file(WRITE ${readme_text}
    "Dynaskop Monitor ${PROJECT_VERSION}: dynaskop-cli for Windows\r\n\r\n${section}")
endif()

install(TARGETS dynaskop-cli RUNTIME DESTINATION .)
install(FILES ${readme_text} DESTINATION .)
# With the window the package is the whole tool, and beside the ZIP
# scripts/package-windows makes an installer of the same files (wixl).
set(package_name dynaskop-cli)
if(DYNASKOP_WITH_QT)
  install(TARGETS dynaskop RUNTIME DESTINATION .)
  set(package_name dynaskop)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/dynaskop.wxs.in
                 ${CMAKE_BINARY_DIR}/package/dynaskop.wxs @ONLY)
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME ${package_name})
set(CPACK_PACKAGE_VENDOR Korvane)
set(CPACK_PACKAGE_FILE_NAME ${package_name}-${PROJECT_VERSION}-win64)
set(CPACK_STRIP_FILES ON)
include(CPack)

if(BUILD_TESTING)
  add_test(NAME WindowsCliPackage
           COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR}
                   -DWINE_RUN=${CMAKE_SOURCE_DIR}/scripts/wine-run
                   -DWITH_WINDOW=${DYNASKOP_WITH_QT}
                   -P ${CMAKE_SOURCE_DIR}/cmake/windows/checkpackage.cmake)
  set_tests_properties(WindowsCliPackage PROPERTIES TIMEOUT 120)
endif()
