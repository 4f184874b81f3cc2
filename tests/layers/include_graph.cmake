cmake_minimum_required(VERSION 3.25)
# The include graph of a module's folders, checked against its declared
# floors. Every folder sits on one floor; a file may include headers of its
# own folder and of folders on lower floors, never of a folder on its own
# floor or above. With every edge pointing down, no loop can form, however
# many folders it would run through.
#
#   -DROOT=<source>/engine           the module's folder
#   -DPREFIX=engine                  how its headers are included ("engine/x/y.h")
#   "-DFLOORS=records,json5|render|core|..."
#                                    floors bottom to top, separated by "|";
#                                    folders of one floor by commas
#   "-DSKIP=vexa"                    folders that are modules of their own
#
# A folder the floors do not name fails the check, so a new folder has to
# be given its place.
foreach(var ROOT PREFIX FLOORS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "include_graph.cmake needs -D${var}")
  endif()
endforeach()

set(floor_index 0)
string(REPLACE "|" ";" FLOORS "${FLOORS}")
foreach(floor ${FLOORS})
  string(REPLACE "," ";" members "${floor}")
  foreach(m ${members})
    if(DEFINED floor_of_${m})
      message(FATAL_ERROR "folder ${m} is named on two floors")
    endif()
    set(floor_of_${m} ${floor_index})
  endforeach()
  math(EXPR floor_index "${floor_index} + 1")
endforeach()

file(GLOB folders LIST_DIRECTORIES true ${ROOT}/*)
set(edges)
set(upward)
foreach(dir ${folders})
  get_filename_component(from ${dir} NAME)
  if(NOT IS_DIRECTORY ${dir} OR from IN_LIST SKIP)
    continue()
  endif()
  if(NOT DEFINED floor_of_${from})
    message(FATAL_ERROR "${PREFIX}/${from} has no floor: name it in FLOORS")
  endif()
  file(GLOB_RECURSE files ${dir}/*.h ${dir}/*.cpp ${dir}/*.inc)
  foreach(f ${files})
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      if(line MATCHES "\"\\.\\./")
        message(FATAL_ERROR "${f}: \"${line}\" reaches around the include roots")
      endif()
      if(NOT line MATCHES "\"${PREFIX}/([^/\"]+)/")
        continue()
      endif()
      set(to ${CMAKE_MATCH_1})
      if(to STREQUAL from OR to IN_LIST SKIP)
        continue()
      endif()
      if(NOT DEFINED floor_of_${to})
        message(FATAL_ERROR "${f}: includes ${PREFIX}/${to}, a folder with no floor")
      endif()
      list(APPEND edges "${from}>${to}")
      if(NOT floor_of_${to} LESS floor_of_${from})
        file(RELATIVE_PATH rel ${ROOT} ${f})
        list(APPEND upward "${rel} includes ${PREFIX}/${to} (floor ${floor_of_${to}}, not below ${from}'s ${floor_of_${from}})")
      endif()
    endforeach()
  endforeach()
endforeach()
if(upward)
  list(REMOVE_DUPLICATES upward)
  string(REPLACE ";" "\n  " shown "${upward}")
  message(FATAL_ERROR "includes that do not point to a lower floor:\n  ${shown}")
endif()
list(REMOVE_DUPLICATES edges)
list(SORT edges)
string(REPLACE ";" ", " shown "${edges}")
message(STATUS "every include points down: ${shown}")
