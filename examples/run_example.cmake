# The test of one example program; see dusk_add_example in CMakeLists.txt.
# cmake -DNAME= -DPROGRAM= -DCHECK= -DARGS=a|b -DCHECK_ARGS=a|b [-DEMULATOR=a|b]
#       -DPICTURES= -DSCRATCH= -P run_example.cmake
foreach(list ARGS CHECK_ARGS EMULATOR)
  string(REPLACE "|" ";" ${list} "${${list}}")
endforeach()

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
file(GLOB pictures ${PICTURES}/*.bmp ${PICTURES}/*.gif ${PICTURES}/*.jpg ${PICTURES}/*.png)
file(COPY ${pictures} DESTINATION ${SCRATCH})

function(run)
  execute_process(COMMAND ${EMULATOR} ${ARGN} WORKING_DIRECTORY ${SCRATCH}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(status ${status} PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

run(${PROGRAM} ${ARGS})
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NAME} ${ARGS} exited with ${status}:\n${out}${err}")
endif()
run(${CHECK} ${CHECK_ARGS})
if(NOT status EQUAL 0)
  message(FATAL_ERROR "check_${NAME} ${CHECK_ARGS} exited with ${status}:\n${out}${err}")
endif()

list(POP_FRONT ARGS first)
run(${PROGRAM} missing_input ${ARGS})
if(status EQUAL 0 OR NOT err MATCHES "^${NAME}: .*missing_input")
  message(FATAL_ERROR "${NAME} with a missing input exited with ${status}, saying:\n${err}")
endif()
