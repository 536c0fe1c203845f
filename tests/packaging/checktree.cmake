# Installs the build into a scratch tree and validates it as AppStream does
# for a software centre. -DBUILD=<build dir> -DTREE=<scratch folder>
file(REMOVE_RECURSE ${TREE})
set(ENV{DESTDIR} ${TREE})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix /usr
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${installed})")
endif()
execute_process(COMMAND appstreamcli validate-tree --no-net --strict ${TREE}
                RESULT_VARIABLE valid OUTPUT_VARIABLE report ERROR_VARIABLE report)
foreach(icon 16x16/apps/com.korvane.DynaskopMonitor.png 32x32/apps/com.korvane.DynaskopMonitor.png
             48x48/apps/com.korvane.DynaskopMonitor.png 256x256/apps/com.korvane.DynaskopMonitor.png
             scalable/apps/com.korvane.DynaskopMonitor.svg)
  if(NOT EXISTS ${TREE}/usr/share/icons/hicolor/${icon})
    message(FATAL_ERROR "no icon ${icon}")
  endif()
endforeach()
if(NOT valid EQUAL 0)
  message(FATAL_ERROR "appstreamcli validate-tree: ${report}")
endif()
file(REMOVE_RECURSE ${TREE})
