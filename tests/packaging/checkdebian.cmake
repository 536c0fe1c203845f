# Makes the Debian package in a folder of its own and checks it: the files a
# user needs are in it, its dependencies were found from the binaries, and
# lintian finds nothing to say, not even for information.
# -DBUILD=<build dir> -DWORK=<scratch folder> -DVERSION=<project version>
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND cpack -G DEB --config ${BUILD}/CPackConfig.cmake -B ${WORK}
                RESULT_VARIABLE packed OUTPUT_QUIET)
set(deb ${WORK}/dynaskop_${VERSION}_amd64.deb)
if(NOT packed EQUAL 0 OR NOT EXISTS ${deb})
  message(FATAL_ERROR "cpack made no ${deb} (${packed})")
endif()

execute_process(COMMAND dpkg-deb --contents ${deb} OUTPUT_VARIABLE contents)
foreach(path
    usr/bin/dynaskop usr/bin/dynaskop-cli usr/bin/dynaskop-sim
    usr/share/applications/com.korvane.DynaskopMonitor.desktop
    usr/share/metainfo/com.korvane.DynaskopMonitor.metainfo.xml
    usr/share/icons/hicolor/scalable/apps/com.korvane.DynaskopMonitor.svg
    usr/share/icons/hicolor/48x48/apps/com.korvane.DynaskopMonitor.png
    usr/share/man/man1/dynaskop.1.gz usr/share/man/man1/dynaskop-cli.1.gz
    usr/share/man/man1/dynaskop-sim.1.gz
    usr/share/bash-completion/completions/dynaskop-cli
    usr/share/doc/dynaskop/copyright usr/share/doc/dynaskop/changelog.gz)
  string(FIND "${contents}" " ./${path}\n" at)
  if(at LESS 0)
    message(FATAL_ERROR "the package lacks /${path}:\n${contents}")
  endif()
endforeach()

execute_process(COMMAND dpkg-deb --field ${deb} Depends Section Maintainer
                OUTPUT_VARIABLE fields)
foreach(expected "libqt6widgets6" "libserialport0" "libc6" "Section: electronics" "Maintainer: ")
  string(FIND "${fields}" "${expected}" at)
  if(at LESS 0)
    message(FATAL_ERROR "the package's fields lack '${expected}':\n${fields}")
  endif()
endforeach()

execute_process(COMMAND lintian --info --fail-on error,warning,info ${deb}
                RESULT_VARIABLE linted OUTPUT_VARIABLE report ERROR_VARIABLE report)
if(NOT linted EQUAL 0)
  message(FATAL_ERROR "lintian:\n${report}")
endif()
file(REMOVE_RECURSE ${WORK})
