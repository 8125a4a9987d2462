# Running the built varnel from a CTest script.

# Runs the command after "cmake -E env" (variables to set or --unset, then the
# program and its arguments), fails unless it exits with expected_code, and
# leaves its output in out and err.
function(run expected_code)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${ARGN}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  if(NOT code EQUAL expected_code)
    message(FATAL_ERROR "${ARGN} exited with ${code}, not ${expected_code}:\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

function(expect_text text pattern)
  string(FIND "${text}" "${pattern}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "expected \"${pattern}\" in:\n${text}")
  endif()
endfunction()
