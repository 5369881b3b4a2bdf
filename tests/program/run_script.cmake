# Runs scripts/run the way the README shows, with a stand-in for cmake that prints what the
# build tool prints and links the built program into the build folder, and checks that
# stdout holds nothing but the program's report lines.
#   cmake -DSOURCE=... -DPROGRAM=... -DWORK=... -P run_script.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/bin" "${WORK}/data")
file(WRITE "${WORK}/bin/cmake" "#!/bin/sh
echo \"-- Configuring done\"
echo \"[1/2] Building CXX object game/CMakeFiles/tumblewisp.dir/main.cpp.o\"
echo \"[2/2] Linking CXX executable game/tumblewisp\"
if [ \"$1\" = --build ]; then mkdir -p \"$2/game\" && ln -sf \"${PROGRAM}\" \"$2/game/tumblewisp\"; fi
")
file(CHMOD "${WORK}/bin/cmake" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

set(ENV{PATH} "${WORK}/bin:$ENV{PATH}")
set(ENV{TW_RUN_BUILD_DIR} "${WORK}/build")
execute_process(COMMAND "${SOURCE}/scripts/run" --headless --level level_1 --autoplay --seed 7 --frames 1500
                        --data-dir "${WORK}/data"
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 240)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "scripts/run exited with ${rc}:\n${err}")
endif()
if(NOT err MATCHES "Linking CXX executable")
  message(FATAL_ERROR "the stand-in build did not run; stderr:\n${err}")
endif()
string(REGEX REPLACE "\n$" "" out "${out}")
if(NOT out MATCHES "^{\"level\":\"level_1\",\"result\":\"success\",[^\n]*}$")
  message(FATAL_ERROR "stdout is not the one report line of the run:\n${out}")
endif()
