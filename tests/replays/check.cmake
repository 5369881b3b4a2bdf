# Replays one recorded session headless twice, each time on a fresh data folder, and checks
# that both print exactly the expected run report: a recorded win still wins, and the
# simulation repeats itself for the same input and seed.
#   cmake -DPROGRAM=... -DREPLAY=... -DEXPECTED=... -DDATA=... -P check.cmake
file(READ "${EXPECTED}" expected)
foreach(pass 1 2)
  file(REMOVE_RECURSE "${DATA}")
  execute_process(COMMAND "${PROGRAM}" --headless --replay "${REPLAY}" --data-dir "${DATA}"
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 240)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "replay ${REPLAY} (pass ${pass}) exited with ${rc}:\n${err}")
  endif()
  if(NOT out STREQUAL expected)
    message(FATAL_ERROR "replay ${REPLAY} (pass ${pass}) reported\n${out}instead of\n${expected}")
  endif()
endforeach()
