# Prints a DOS program's size from its link map: code, constants, data and
# zero-filled data, and what is left of the 64 KB segment for the heap and
# the stack (a negative room: how much it lacks).
file(STRINGS ${MAP} sections REGEX "^\\.(text|rodata|data|bss) +0x[0-9a-f]+ +0x[0-9a-f]+")
set(report "")
set(total 256)  # the program segment prefix
foreach(line IN LISTS sections)
  string(REGEX MATCH "^\\.([a-z]+) +0x[0-9a-f]+ +(0x[0-9a-f]+)" match "${line}")
  math(EXPR bytes "${CMAKE_MATCH_2}" OUTPUT_FORMAT DECIMAL)
  math(EXPR total "${total} + ${bytes}")
  string(APPEND report " ${CMAKE_MATCH_1} ${bytes}")
endforeach()
math(EXPR room "65536 - ${total}")
message(STATUS "${NAME}:${report}; ${total} of the segment's 65536 bytes, ${room} left for heap and stack")
