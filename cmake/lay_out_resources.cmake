# Lays the files that ship beside the program (resources/) into the program
# folder without writing over what the user changed there: the notepad's
# note.rtf, report templates edited in the designer. A copy of what was
# shipped last is kept in SHIPPED; a file in the program folder is replaced
# only while it still equals that copy. The ".keep" files only make their
# folders.
#
#   cmake -DSOURCE=<resources> -DDEST=<program folder> -DSHIPPED=<record> -P lay_out_resources.cmake
foreach(var SOURCE DEST SHIPPED)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "lay_out_resources: ${var} is not set")
  endif()
endforeach()

# A program folder laid out before the record was kept (or whose record is
# gone): nothing tells what shipped then, so a file that differs from the
# shipped one is taken as the user's and stays.
function(same_content a b result)
  set(same FALSE)
  if(EXISTS "${a}" AND EXISTS "${b}")
    file(SHA256 "${a}" ha)
    file(SHA256 "${b}" hb)
    if(ha STREQUAL hb)
      set(same TRUE)
    endif()
  endif()
  set(${result} ${same} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE "${SOURCE}" "${SOURCE}/*")
foreach(f IN LISTS files)
  get_filename_component(folder "${DEST}/${f}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  get_filename_component(name "${f}" NAME)
  if(name STREQUAL ".keep")
    continue()
  endif()
  set(new "${SOURCE}/${f}")
  set(placed "${DEST}/${f}")
  set(last "${SHIPPED}/${f}")
  same_content("${placed}" "${last}" unchanged)
  if(NOT EXISTS "${placed}" OR unchanged)
    file(COPY_FILE "${new}" "${placed}" ONLY_IF_DIFFERENT)
  else()
    same_content("${placed}" "${new}" current)
    if(NOT current)
      message(STATUS "Kept ${placed}: changed in the program folder (the shipped file is ${new})")
    endif()
  endif()
  get_filename_component(record_folder "${last}" DIRECTORY)
  file(MAKE_DIRECTORY "${record_folder}")
  file(COPY_FILE "${new}" "${last}" ONLY_IF_DIFFERENT)
endforeach()
