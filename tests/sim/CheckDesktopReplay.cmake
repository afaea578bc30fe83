# A recorded fight shown on the desktop front-end (hidden, as fast as it runs) ends on the
# recorded state: the window's screen, the drawing and the sound change nothing in the fight.
set(file "${WORK_DIR}/desktop.replay")
execute_process(COMMAND "${KESTREL}" sim --level 1 --seed 2 --max-seconds 12 --record "${file}"
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "sim --record failed (${status}):\n${err}")
endif()
execute_process(COMMAND ${XVFB_RUN} -a -s "-screen 0 1920x1080x24" "${KESTREL}" play --replay "${file}"
  --hidden RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE "${file}")
if(NOT status EQUAL 0 OR NOT out MATCHES "same final state")
  message(FATAL_ERROR "play --replay (${status}):\n${out}\n${err}")
endif()
