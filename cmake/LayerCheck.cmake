# qinghe_layer_check(<folder>=<target> ...)
#
# Each folder of src/ may include only what its target links: its own headers,
# the layers its target links (directly or through another layer), and the
# headers of the Qt modules it links. The rules are read from the link lines,
# so they cannot drift from them. Widgets and PrintSupport belong to the ui
# and the program alone: a lower layer or the tool linking them stops the
# configure step.
#
# The scan (cmake/CheckLayerIncludes.cmake) runs as part of every build that
# compiles a layer, again whenever a source changes, and as the test
# layers.includes.
function(qinghe_layer_check)
  set(folders "")
  foreach(pair IN LISTS ARGN)
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 folder)
    list(GET pair 1 target)
    list(APPEND folders ${folder})
    set(target_of_${folder} ${target})
  endforeach()

  # Every Qt module the project uses; the headers of those a folder does not
  # link are refused there.
  set(checked_modules Core Gui Widgets Sql PrintSupport Network Charts Test)
  get_target_property(core_dirs Qt6::Core INTERFACE_INCLUDE_DIRECTORIES)
  set(qt_root "")
  foreach(dir IN LISTS core_dirs)
    if(dir MATCHES "/QtCore$")
      get_filename_component(qt_root "${dir}" DIRECTORY)
    endif()
  endforeach()
  if(NOT IS_DIRECTORY "${qt_root}/QtCore")
    message(FATAL_ERROR "The layer check found no Qt header folder (${core_dirs})")
  endif()

  set(rules "# Written by qinghe_layer_check (cmake/LayerCheck.cmake).\n")
  string(APPEND rules "set(QT_INCLUDE_ROOT \"${qt_root}\")\n")
  string(APPEND rules "set(CHECKED_QT_MODULES ${checked_modules})\n")
  string(APPEND rules "set(FOLDERS ${folders})\n")
  foreach(folder IN LISTS folders)
    _qinghe_link_closure(${target_of_${folder}} layers modules)
    set(uses ${folder})
    foreach(other IN LISTS folders)
      if(target_of_${other} IN_LIST layers)
        list(APPEND uses ${other})
      endif()
    endforeach()
    if(NOT folder MATCHES "^(ui|app)$")
      foreach(m Widgets PrintSupport Charts)
        if(m IN_LIST modules)
          message(FATAL_ERROR "src/${folder} (${target_of_${folder}}) links Qt ${m}: widgets, charts and printers belong to src/ui")
        endif()
      endforeach()
    endif()
    string(APPEND rules "set(USES_${folder} ${uses})\nset(QT_${folder} Core ${modules})\n")
  endforeach()
  # Written only when it changes, so a reconfigure does not rerun the scan.
  set(rules_file ${PROJECT_BINARY_DIR}/layer-rules.cmake)
  file(CONFIGURE OUTPUT ${rules_file} CONTENT "${rules}" @ONLY)

  set(sources "")
  foreach(folder IN LISTS folders)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         ${PROJECT_SOURCE_DIR}/src/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/src/${folder}/*.h)
    list(APPEND sources ${found})
  endforeach()
  set(script ${PROJECT_SOURCE_DIR}/cmake/CheckLayerIncludes.cmake)
  set(stamp ${PROJECT_BINARY_DIR}/layer-check.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DRULES=${rules_file} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/src -DSTAMP=${stamp}
            -P ${script}
    DEPENDS ${sources} ${script} ${rules_file}
    COMMENT "Checking what each layer includes"
    VERBATIM)
  add_custom_target(layer_check ALL DEPENDS ${stamp})
  foreach(folder IN LISTS folders)
    add_dependencies(${target_of_${folder}} layer_check)
  endforeach()
  set(QINGHE_LAYER_RULES ${rules_file} PARENT_SCOPE)
endfunction()

# The project layers and Qt modules `target` links, directly or through other
# targets (Qt6::PrintSupport brings Widgets, Widgets brings Gui, ...).
function(_qinghe_link_closure target out_layers out_modules)
  set(seen "")
  set(todo ${target})
  set(layers "")
  set(modules "")
  while(todo)
    list(POP_FRONT todo t)
    if(t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    if(t MATCHES "^Qt6::([A-Za-z]+)$")
      list(APPEND modules ${CMAKE_MATCH_1})
    elseif(NOT t STREQUAL target)
      list(APPEND layers ${t})
    endif()
    set(links "")
    get_target_property(imported ${t} IMPORTED)
    if(NOT imported)
      get_target_property(direct ${t} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(iface ${t} INTERFACE_LINK_LIBRARIES)
    if(iface)
      list(APPEND links ${iface})
    endif()
    foreach(l IN LISTS links)
      if(l MATCHES "^\\$<LINK_ONLY:(.+)>$")
        set(l ${CMAKE_MATCH_1})
      endif()
      # Only our own targets and Qt's modules; private Qt modules and other
      # libraries carry no rules.
      if(TARGET ${l} AND NOT l MATCHES "Private$" AND (l MATCHES "^Qt6::" OR NOT l MATCHES "::"))
        list(APPEND todo ${l})
      endif()
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES modules)
  set(${out_layers} ${layers} PARENT_SCOPE)
  set(${out_modules} ${modules} PARENT_SCOPE)
endfunction()
