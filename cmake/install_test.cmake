# Installs the build into PREFIX (emptied first) and runs the installed programs from there, in a
# folder away from the sources and the build, so that nothing is found by accident.
#   cmake -DBUILD_DIR=build -DPREFIX=/tmp/p -P install_test.cmake

function(fail what)
  message(FATAL_ERROR "${what}")
endfunction()

# Runs a command; fails unless it ends with status 0 and its output matches the pattern.
function(expect_run pattern)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${PREFIX} RESULT_VARIABLE status
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT out MATCHES "${pattern}")
    fail("${ARGN}\nstatus ${status}, expected output matching '${pattern}'\n${out}\n${err}")
  endif()
endfunction()

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  fail("cmake --install failed:\n${err}")
endif()

foreach(f bin/korvanix bin/korvanix-cli share/korvanix/ONETYPE share/korvanix/TWOTYPE
          share/korvanix/FRCTYPE share/applications/korvanix.desktop
          share/icons/hicolor/scalable/apps/korvanix.svg share/mime/packages/korvanix.xml)
  if(NOT EXISTS ${PREFIX}/${f})
    fail("not installed: ${f}")
  endif()
endforeach()

# Each installed example through the installed command.
file(GLOB examples ${PREFIX}/share/korvanix/examples/*.case)
if(NOT examples)
  fail("no example case was installed in share/korvanix/examples")
endif()
foreach(example IN LISTS examples)
  expect_run("." ${PREFIX}/bin/korvanix-cli prepare ${example})
endforeach()

set(offscreen ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen)
expect_run("^korvanix-cli [0-9]" ${PREFIX}/bin/korvanix-cli --version)
expect_run("korvanix-cli prepare" ${PREFIX}/bin/korvanix-cli --help)
expect_run("^korvanix [0-9]" ${offscreen} ${PREFIX}/bin/korvanix --version)
expect_run("^usage: korvanix \\[CASE-FILE\\]" ${offscreen} ${PREFIX}/bin/korvanix --help)

# The desktop entry starts the installed program with the file it is given.
file(STRINGS ${PREFIX}/share/applications/korvanix.desktop exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=korvanix %f")
  fail("desktop entry: ${exec}")
endif()
find_program(validate desktop-file-validate)
if(validate)
  expect_run("" ${validate} ${PREFIX}/share/applications/korvanix.desktop)
endif()

file(REMOVE_RECURSE ${PREFIX})
