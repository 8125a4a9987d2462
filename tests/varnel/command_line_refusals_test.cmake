# Runs the built varnel the ways a new user may meet it: an argument it does
# not know, no display for its window, no profiles yet, and a program folder
# it cannot write to.
if(EXISTS ${WORK}/locked)
  file(CHMOD ${WORK}/locked PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/home)

include(${CMAKE_CURRENT_LIST_DIR}/command_line_helpers.cmake)

# An argument that is not an option of varnel is refused, not handed to the window.
foreach(argument --bogus -platform Muton)
  run(2 VARNEL_HOME=${WORK}/home ${VARNEL} ${argument})
  expect_text("${err}" "unknown option \"${argument}\"")
  expect_text("${err}" "Usage: varnel")
endforeach()

# Without a display the window is not tried: one line, and status 1.
foreach(display --unset=DISPLAY DISPLAY=:59999 DISPLAY=nowhere)
  run(1 --unset=QT_QPA_PLATFORM --unset=WAYLAND_DISPLAY ${display} VARNEL_HOME=${WORK}/home ${VARNEL})
  expect_text("${err}" "varnel: no display to open the window on")
  string(REGEX MATCHALL "\n" lines "${err}")
  list(LENGTH lines count)
  if(NOT count EQUAL 1 OR NOT out STREQUAL "")
    message(FATAL_ERROR "expected one line on stderr alone, got:\n${out}${err}")
  endif()
endforeach()

run(0 VARNEL_HOME=${WORK}/home ${VARNEL} --list)
expect_text("${out}" "No profiles in \"${WORK}/home/Profiles.ini\": there is no such file.")

# The folder of the profiles: VARNEL_HOME, else the program's folder when
# files can be made there, else varnel in the user's settings folder.
run(0 VARNEL_HOME=${WORK}/home ${VARNEL} --help)
expect_text("${out}" "kept in \"${WORK}/home\"")
get_filename_component(program_folder ${VARNEL} DIRECTORY)
run(0 --unset=VARNEL_HOME ${VARNEL} --help)
expect_text("${out}" "kept in \"${program_folder}/\"")

file(MAKE_DIRECTORY ${WORK}/locked)
file(COPY ${VARNEL} DESTINATION ${WORK}/locked)
get_filename_component(program_name ${VARNEL} NAME)
file(CHMOD ${WORK}/locked PERMISSIONS OWNER_READ OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The superuser may write anywhere, so the program runs as nobody there.
execute_process(COMMAND id -u OUTPUT_VARIABLE user OUTPUT_STRIP_TRAILING_WHITESPACE)
set(as_someone)
if(user EQUAL 0)
  set(as_someone setpriv --reuid=65534 --regid=65534 --clear-groups)
endif()
run(0 --unset=VARNEL_HOME XDG_CONFIG_HOME=${WORK}/config ${as_someone} ${WORK}/locked/${program_name} --help)
expect_text("${out}" "kept in \"${WORK}/config/varnel\"")
