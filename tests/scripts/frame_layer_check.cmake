# The document frame sits below the subsystems whose screens it runs: its
# library links none of theirs and its files include none of their headers.
# A subsystem is every folder of src/ but the shared layers.
#
# usage: cmake -DSRC=<src folder> -DFRAME=<the frame's folder>
#              -DLINKS=<the frame library's link libraries, joined with |> -P frame_layer_check.cmake

cmake_minimum_required(VERSION 3.25)

set(shared_layers data engine platform ui)

file(GLOB children LIST_DIRECTORIES true RELATIVE ${SRC} ${SRC}/*)
set(subsystems)
foreach(child ${children})
  if(IS_DIRECTORY ${SRC}/${child} AND NOT child IN_LIST shared_layers)
    list(APPEND subsystems ${child})
  endif()
endforeach()
if(NOT subsystems)
  message(FATAL_ERROR "no subsystem folder found in ${SRC}")
endif()
list(JOIN subsystems "|" subsystem_names)

set(faults)

# Libraries: a subsystem's are named after its folder (jxc_stock, jxc_stock_core).
string(REPLACE "|" ";" links "${LINKS}")
foreach(lib ${links})
  if(lib MATCHES "^jxc_(${subsystem_names})(_|$)")
    list(APPEND faults "links ${lib}")
  endif()
endforeach()

# Headers: an include names a subsystem's header when a header of that path
# exists under a subsystem folder and none under the shared layers.
file(GLOB_RECURSE headers RELATIVE ${SRC} ${SRC}/*.h)
file(GLOB frame_files ${FRAME}/*.h ${FRAME}/*.cpp)
foreach(file ${frame_files})
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" included "${line}")
    string(REPLACE "." "\\." pattern "${included}")
    set(in_subsystem "")
    set(in_shared FALSE)
    foreach(header ${headers})
      if(header STREQUAL included OR header MATCHES "/${pattern}$")
        string(REGEX MATCH "^[^/]+" top "${header}")
        if(top IN_LIST subsystems)
          set(in_subsystem ${header})
        else()
          set(in_shared TRUE)
        endif()
      endif()
    endforeach()
    if(in_subsystem AND NOT in_shared)
      get_filename_component(name ${file} NAME)
      list(APPEND faults "${name} includes ${in_subsystem}")
    endif()
  endforeach()
endforeach()

if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "The document frame depends on a subsystem (${subsystem_names}):\n  ${text}")
endif()
message(STATUS "The document frame depends on no subsystem (${subsystem_names})")
