# Writes the source that defines the accessors of every BC_STATE / BC_STATE_ALWAYS line of a
# store header (src/store/StoreState.h says why they are out of line):
#   cmake -DHEADER=<header> -DINCLUDE=<its include name> -DOUTPUT=<source> -P StoreStateDefinitions.cmake
# Every such line holds one whole declaration; a line it cannot read stops the build. The
# source is rewritten only when its text changes, so an edit elsewhere in the header does not
# recompile it.
file(STRINGS "${HEADER}" lines REGEX "^[ \t]*BC_STATE(_ALWAYS)?\\(")
set(content "// Generated from ${INCLUDE} by cmake/StoreStateDefinitions.cmake.\n#include \"${INCLUDE}\"\n\n")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^[ \t]*(BC_STATE(_ALWAYS)?)\\(([^()]+), ([A-Za-z_][A-Za-z_0-9]*), ([A-Za-z_][A-Za-z_0-9]*)\\)[ \t]*$")
    message(FATAL_ERROR "${HEADER}: not one BC_STATE(Type, name, Name) on its own line: ${line}")
  endif()
  string(APPEND content "${CMAKE_MATCH_1}_DEFINE(${CMAKE_MATCH_3}, ${CMAKE_MATCH_4}, ${CMAKE_MATCH_5})\n")
endforeach()
set(before "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" before)
endif()
if(NOT before STREQUAL content)
  file(WRITE "${OUTPUT}" "${content}")
endif()
