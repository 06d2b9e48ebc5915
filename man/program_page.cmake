# Makes the manual page of kavro or velsor from man/kavro.1.in:
#   cmake -DPROGRAM=kavro -DOTHER=velsor -DINPUT=man/kavro.1.in -DOUTPUT=kavro.1 -P man/program_page.cmake
# A line that starts with @PROGRAM@ (the mark of this program) is kept
# without its mark, one that starts with @OTHER@ is dropped; then
# @PROGRAM@, @PROGRAM_CAPS@ and @OTHER@ become the names. The comment
# at the top of the source, which explains the marks, is left out.
cmake_minimum_required(VERSION 3.20)

foreach(setting PROGRAM OTHER INPUT OUTPUT)
  if(NOT DEFINED ${setting})
    message(FATAL_ERROR "program_page.cmake needs -D${setting}=...")
  endif()
endforeach()

file(STRINGS ${INPUT} lines)
set(page ".\\\" Made from kavro.1.in by the build; edit that file.\n")
set(heading TRUE)
foreach(line IN LISTS lines)
  if(heading AND line MATCHES "^\\.\\\\\"")
    continue()
  endif()
  set(heading FALSE)
  if(line MATCHES "^@${OTHER}@")
    continue()
  endif()
  string(REGEX REPLACE "^@${PROGRAM}@" "" line "${line}")
  string(TOUPPER ${PROGRAM} caps)
  string(REPLACE "@PROGRAM_CAPS@" "${caps}" line "${line}")
  string(REPLACE "@PROGRAM@" "${PROGRAM}" line "${line}")
  string(REPLACE "@OTHER@" "${OTHER}" line "${line}")
  if(line MATCHES "@[A-Za-z_]+@")
    message(FATAL_ERROR "${INPUT}: a mark that is neither ${PROGRAM}'s nor ${OTHER}'s: ${line}")
  endif()
  string(APPEND page "${line}\n")
endforeach()
file(WRITE ${OUTPUT} "${page}")
