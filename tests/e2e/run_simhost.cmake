# Runs simhost with the arguments after "--" and checks its exit status.
#   cmake -DSIMHOST=path -DEXPECT_EXIT=n [-DINPUT=file] [-DABSENT=path] [-DSAME=file;file]
#         [-DEMULATOR=program] -P run_simhost.cmake -- ARGS...
# EMULATOR (with its own arguments, as a list) runs simhost when it was built
# for another machine: qemu-i386 for 32-bit Linux, wine for Windows.
# Prints simhost's output for the test's PASS_REGULAR_EXPRESSION; a wrong
# status prints "simhost exited with", which the test takes as a failure.
# ABSENT is a file or folder simhost must not leave behind: it is removed
# first, and finding it afterwards prints "simhost left", also a failure.
# SAME names two files that must hold the same bytes after the run; when they
# differ (or one is missing) it prints "simhost wrote different", a failure.
set(args)
set(collect FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(collect)
    list(APPEND args "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(collect TRUE)
  endif()
endforeach()

if(ABSENT)
  file(REMOVE_RECURSE ${ABSENT})
endif()
if(SAME)
  list(GET SAME 0 same_first)
  list(GET SAME 1 same_second)
  file(REMOVE ${same_first} ${same_second})
endif()
set(input)
if(INPUT)
  set(input INPUT_FILE ${INPUT})
endif()
execute_process(COMMAND ${EMULATOR} ${SIMHOST} ${args} ${input}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT status STREQUAL "${EXPECT_EXIT}")
  message(FATAL_ERROR "simhost exited with ${status}, expected ${EXPECT_EXIT}")
endif()
if(ABSENT AND EXISTS ${ABSENT})
  message(FATAL_ERROR "simhost left ${ABSENT} behind")
endif()
if(SAME)
  set(same_ok FALSE)
  if(EXISTS ${same_first} AND EXISTS ${same_second})
    file(SHA256 ${same_first} first_sum)
    file(SHA256 ${same_second} second_sum)
    if(first_sum STREQUAL second_sum)
      set(same_ok TRUE)
    endif()
  endif()
  if(NOT same_ok)
    message(FATAL_ERROR "simhost wrote different ${same_first} and ${same_second}")
  endif()
endif()
