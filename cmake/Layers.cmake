# The widget-free layers: data/, engine/ and every <subsystem>/core/, in the
# program (src/) and in its tests (tests/). Code there runs the same from a
# screen, a tool or a test, so it never touches Qt Widgets, and the build
# holds it to that three ways:
#
# * every target defined in those folders (and every target marked with
#   jxc_widget_free) compiles with a folder of guard headers ahead of Qt's
#   own: each header of a widget module, in every spelling (<QWidget>,
#   <QtWidgets/QMessageBox>, <qmessagebox.h>), stops the compiler with an
#   error that names the rule. Taking Widgets off the link is not enough:
#   <QtWidgets/...> resolves through the Qt include folder QtCore adds;
# * configuring fails when such a target links a widget module, directly or
#   through another library;
# * the test widget_free_layers scans the sources of those folders for
#   widget includes and forward declarations, the libraries' symbols for
#   widget classes, and the programs for a widget library they load; its
#   own test (widget_free_check_selftest) runs it on probes.
#
# Nothing to call per library: a folder's place decides. include() this
# module before add_subdirectory(src).

set(JXC_WIDGET_MODULES Widgets PrintSupport MultimediaWidgets OpenGLWidgets)
set(JXC_WIDGET_GUARD_DIR ${CMAKE_BINARY_DIR}/widget-guard)
set(_JXC_LAYERS_DIR ${CMAKE_CURRENT_LIST_DIR})

# Whether a folder, relative to src/ or tests/, is a widget-free layer.
function(jxc_is_widget_free_folder folder out)
  if(folder MATCHES "^(data|engine)(/|$)" OR folder MATCHES "^[^/]+/core(/|$)")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Holds a target outside those folders to the same rule (the widget-free
# test support, for example).
function(jxc_widget_free target)
  set_property(TARGET ${target} PROPERTY JXC_WIDGET_FREE TRUE)
endfunction()

# The folder that holds Qt's module include folders (QtCore, QtWidgets, ...).
function(_jxc_qt_include_root out)
  get_target_property(dirs Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
  foreach(d IN LISTS dirs)
    if(d MATCHES "/QtCore$")
      get_filename_component(root ${d} DIRECTORY)
      set(${out} ${root} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "Qt's include folder not found among ${dirs}")
endfunction()

# One guard header per header of a widget module, under its module path and,
# where no other Qt module has a header of that name, under its bare name.
function(_jxc_write_widget_guard qtroot)
  file(GLOB others LIST_DIRECTORIES true RELATIVE ${qtroot} ${qtroot}/Qt*)
  set(other_headers "")
  foreach(m IN LISTS others)
    string(REGEX REPLACE "^Qt" "" name ${m})
    if(NOT name IN_LIST JXC_WIDGET_MODULES AND IS_DIRECTORY ${qtroot}/${m})
      file(GLOB h LIST_DIRECTORIES false RELATIVE ${qtroot}/${m} ${qtroot}/${m}/*)
      list(APPEND other_headers ${h})
    endif()
  endforeach()
  set(written "")
  foreach(name IN LISTS JXC_WIDGET_MODULES)
    if(NOT IS_DIRECTORY ${qtroot}/Qt${name})
      continue()
    endif()
    file(GLOB headers LIST_DIRECTORIES false RELATIVE ${qtroot}/Qt${name} ${qtroot}/Qt${name}/*)
    foreach(h IN LISTS headers)
      set(paths Qt${name}/${h})
      if(NOT h IN_LIST other_headers AND NOT h MATCHES "^Qt")
        list(APPEND paths ${h})
      endif()
      foreach(p IN LISTS paths)
        set(JXC_GUARDED_HEADER ${p})
        file(CONFIGURE OUTPUT ${JXC_WIDGET_GUARD_DIR}/${p} CONTENT
          "#error \"<@JXC_GUARDED_HEADER@> is Qt Widgets, which data/, engine/ and <subsystem>/core/ never use: \
keep the widget in the screen and let the widget-free code return what the screen shows\"\n" @ONLY)
        list(APPEND written ${p})
      endforeach()
    endforeach()
  endforeach()
  if(NOT written)
    message(FATAL_ERROR "no Qt Widgets headers under ${qtroot}: the widget guard would guard nothing")
  endif()
endfunction()

# The targets a target links, through every library's link interface.
function(_jxc_link_closure target out)
  set(seen "")
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo t)
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    get_target_property(aliased ${t} ALIASED_TARGET)
    if(aliased)
      list(APPEND todo ${aliased})
      continue()
    endif()
    list(APPEND seen ${t})
    set(links "")
    get_target_property(type ${t} TYPE)
    get_target_property(imported ${t} IMPORTED)
    if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(l ${t} LINK_LIBRARIES)
      if(l)
        list(APPEND links ${l})
      endif()
    endif()
    get_target_property(l ${t} INTERFACE_LINK_LIBRARIES)
    if(l)
      list(APPEND links ${l})
    endif()
    foreach(item IN LISTS links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
      if(NOT item MATCHES "^(::@|\\$<)")
        list(APPEND todo ${item})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(_jxc_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _jxc_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Runs once every folder is read.
function(_jxc_hold_widget_free_layers)
  _jxc_qt_include_root(qtroot)
  _jxc_write_widget_guard(${qtroot})

  set(guarded "")
  _jxc_collect_targets(${CMAKE_SOURCE_DIR} all)
  foreach(t IN LISTS all)
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "UTILITY")
      continue()
    endif()
    get_target_property(dir ${t} SOURCE_DIR)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${dir})
    set(free FALSE)
    if(rel MATCHES "^(src|tests)/(.+)$")
      jxc_is_widget_free_folder(${CMAKE_MATCH_2} free)
    endif()
    get_target_property(marked ${t} JXC_WIDGET_FREE)
    if(free OR marked)
      list(APPEND guarded ${t})
    endif()
  endforeach()

  set(archives "")
  set(programs "")
  foreach(t IN LISTS guarded)
    _jxc_link_closure(${t} closure)
    foreach(l IN LISTS closure)
      string(REGEX REPLACE "^Qt6?::" "" module ${l})
      if(l MATCHES "^Qt6?::" AND module IN_LIST JXC_WIDGET_MODULES)
        message(SEND_ERROR "${t} links ${l}, but it is in a widget-free layer (data/, engine/, <subsystem>/core/): "
          "link the widget code into a screen library instead")
      endif()
    endforeach()
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    target_include_directories(${t} BEFORE PRIVATE ${JXC_WIDGET_GUARD_DIR})
    if(type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "OBJECT_LIBRARY")
      if(type STREQUAL "STATIC_LIBRARY")
        list(APPEND archives $<TARGET_FILE:${t}>)
      endif()
      if(NOT probe_source)
        get_target_property(sources ${t} SOURCES)
        list(FILTER sources INCLUDE REGEX "\\.cpp$")
        list(GET sources 0 probe_source)
        get_target_property(source_dir ${t} SOURCE_DIR)
        get_filename_component(probe_source ${probe_source} ABSOLUTE BASE_DIR ${source_dir})
      endif()
    elseif(type STREQUAL "EXECUTABLE")
      list(APPEND programs $<TARGET_FILE:${t}>)
    endif()
  endforeach()

  if(NOT JXC_BUILD_TESTS)
    return()
  endif()
  set(folders "")
  foreach(top src tests)
    file(GLOB candidates LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR}/${top}
      ${CMAKE_SOURCE_DIR}/${top}/* ${CMAKE_SOURCE_DIR}/${top}/*/core)
    foreach(c IN LISTS candidates)
      jxc_is_widget_free_folder(${c} free)
      if(free AND IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${top}/${c})
        list(APPEND folders ${CMAKE_SOURCE_DIR}/${top}/${c})
      endif()
    endforeach()
  endforeach()
  add_test(NAME widget_free_layers
    COMMAND bash ${_JXC_LAYERS_DIR}/check-widget-free.sh --qt-include ${qtroot}
      --sources ${folders} --archives ${archives} --programs ${programs})
  add_test(NAME widget_free_check_selftest
    COMMAND bash ${_JXC_LAYERS_DIR}/check-widget-free-test.sh ${_JXC_LAYERS_DIR}/check-widget-free.sh ${qtroot}
      ${CMAKE_BINARY_DIR} ${probe_source})
endfunction()

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _jxc_hold_widget_free_layers)
