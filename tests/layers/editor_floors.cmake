# The editor's floors, checked: each floor's library reaches its own headers
# and the floor below, and none of a floor above (probes, as for the UI
# framework's layers); and no editor folder includes a folder on its own
# floor or above (the folder check).

# floor  |  headers it may include  |  headers of floors above it
set(editor_probe_libs
  ambervane_editor_values ambervane_editor_model ambervane_editor_store ambervane_editor_tools
  ambervane_editor_shell ambervane_editor_inspector_view ambervane_editor_view ambervane_editor_script
  ambervane_editor_gpu)
set(editor_deny_model "editor/project/project.h")
set(editor_deny_store "editor/store/state.h;editor/store/msg.h")
set(editor_deny_tools "editor/session/session.h;editor/viewport/viewport_tools.h;editor/inspector/inspector_edit.h")
set(editor_deny_shell "editor/shell/dispatch.h;editor/shell/startup.h")
set(editor_deny_views "editor/main_view/workspace_view.h;editor/inspector_view/inspector_panel.h")
set(editor_deny_program "editor/script_driver/script_driver.h;editor/gpu/preview_link.h")

set(allow_ambervane_editor_values "editor/values/msg_types.h;engine/records/basic_types.h")
set(deny_ambervane_editor_values
  ${editor_deny_model} ${editor_deny_store} ${editor_deny_tools} ${editor_deny_shell} ${editor_deny_views}
  ${editor_deny_program} "orvel/core/types.h")
set(allow_ambervane_editor_model "editor/project/project.h;editor/archive/zip_reader.h;editor/values/msg_types.h")
set(deny_ambervane_editor_model
  ${editor_deny_store} ${editor_deny_tools} ${editor_deny_shell} ${editor_deny_views} ${editor_deny_program}
  "orvel/services/file_io.h")
set(allow_ambervane_editor_store "editor/store/msg.h;editor/store/state.h;editor/settings/settings.h")
set(deny_ambervane_editor_store
  ${editor_deny_tools} ${editor_deny_shell} ${editor_deny_views} ${editor_deny_program} "orvel/app/app.h")
set(allow_ambervane_editor_tools "editor/session/session.h;editor/viewport/viewport_tools.h;editor/store/update.h")
set(deny_ambervane_editor_tools
  ${editor_deny_shell} ${editor_deny_views} ${editor_deny_program} "orvel/widgets/button.h")
set(allow_ambervane_editor_shell "editor/shell/dispatch.h;editor/session/history.h")
set(deny_ambervane_editor_shell ${editor_deny_views} ${editor_deny_program} "orvel/app/app.h")
# The views sit beside the shell: they reach the tools, not the shell.
set(allow_ambervane_editor_inspector_view "editor/inspector_view/inspector_panel.h;editor/inspector/inspector_edit.h")
set(deny_ambervane_editor_inspector_view
  "editor/main_view/workspace_view.h;editor/shell/dispatch.h" ${editor_deny_program})
set(allow_ambervane_editor_view "editor/main_view/workspace_view.h;editor/inspector_view/inspector_panel.h")
set(deny_ambervane_editor_view ${editor_deny_shell} ${editor_deny_program})
set(allow_ambervane_editor_script "editor/script_driver/script_driver.h;editor/shell/startup.h;editor/main_view/workspace_view.h")
set(deny_ambervane_editor_script "editor/gpu/preview_link.h")
set(allow_ambervane_editor_gpu "editor/gpu/preview_link.h;editor/viewport/preview.h")
set(deny_ambervane_editor_gpu ${editor_deny_shell} ${editor_deny_views} "editor/script_driver/script_driver.h")

foreach(lib ${editor_probe_libs})
  if(NOT TARGET ${lib})
    continue()
  endif()
  layers_probe(probe_${lib} ${lib}_reaches_nothing_above ${lib} "${allow_${lib}}" "${deny_${lib}}")
endforeach()

# The folders, finer than the libraries: within a floor, folders that use
# one another sit on sub-floors (the project model below archives and
# settings, and those below the toolchain and the export; the session above the other tools, which sit side by side: a
# tool's folder reaches the store and the model, never another tool). A
# tool folder's parts sit each on its floor: its model/ above the shared
# model, its state.h below the store, its update/ above the session, its
# view/ above the main view and its checks/ above the UI test driver; the
# parts of different tools side by side.
set(editor_tools ${EDITOR_TOOL_FOLDERS})
list(REMOVE_ITEM editor_tools session)
list(JOIN editor_tools "," editor_tools)
list(JOIN EDITOR_TOOLS "," editor_tool_parts)
add_test(NAME layers.editor_folders_point_down
  COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR}/editor -DPREFIX=editor
          "-DFLOORS=values|project|archive,settings|build_run|*/model|*/state|store|${editor_tools}|session|*/update|shell,inspector_view|main_view|*/view|script_driver,gpu|*/checks"
          "-DSKIP=orvel;code_editor" "-DTOOLS=${editor_tool_parts}"
          -P ${CMAKE_CURRENT_SOURCE_DIR}/include_graph.cmake)
set_tests_properties(layers.editor_folders_point_down PROPERTIES LABELS "layers")

# Each tool's parts are built on their floors: a probe per part compiles as
# the part does (the floor's library, or for update/ the tool's own objects)
# and includes the part's own header and what lies below (must compile) and
# a header of each part above it and of every other tool's update/ and
# view/ (each must fail with "No such file").
# The first header of a tool's part, empty when it has none.
function(editor_part_header out tool part)
  set(h "")
  if(part STREQUAL "state.h")
    if(EXISTS ${CMAKE_SOURCE_DIR}/editor/${tool}/state.h)
      set(h editor/${tool}/state.h)
    endif()
  else()
    file(GLOB headers ${CMAKE_SOURCE_DIR}/editor/${tool}/${part}/*.h)
    list(SORT headers)
    if(headers)
      list(GET headers 0 first)
      get_filename_component(name ${first} NAME)
      set(h editor/${tool}/${part}/${name})
    endif()
  endif()
  set(${out} ${h} PARENT_SCOPE)
endfunction()

foreach(tool ${EDITOR_TOOLS})
  foreach(part model state.h update view checks)
    editor_part_header(h_${part} ${tool} ${part})
  endforeach()
  # Other tools' update/ and view/ headers.
  set(others)
  foreach(other ${EDITOR_TOOLS})
    if(NOT other STREQUAL tool)
      foreach(part update view)
        editor_part_header(h ${other} ${part})
        if(h)
          list(APPEND others ${h})
        endif()
      endforeach()
    endif()
  endforeach()
  # part | the target it compiles as | headers it may include | above it
  set(p_model ambervane_editor_model)
  set(allow_model ${h_model} "editor/project/project.h")
  set(deny_model ${h_state.h} ${h_update} ${h_view} ${h_checks} "editor/store/state.h")
  set(p_state.h ambervane_editor_store)
  set(allow_state.h ${h_state.h} ${h_model} "editor/store/state.h")
  set(deny_state.h ${h_update} ${h_view} ${h_checks} "editor/session/session.h")
  set(p_update ambervane_editor_${tool}_update)
  set(allow_update ${h_update} ${h_state.h} ${h_model} "editor/session/session.h" "editor/store/tool_handlers.h")
  set(deny_update ${h_view} ${h_checks} ${others} "editor/shell/dispatch.h" "editor/main_view/workspace_view.h")
  set(p_view ambervane_editor_view)
  set(allow_view ${h_view} ${h_update} "editor/main_view/tool_views.h")
  set(deny_view ${h_checks} "editor/shell/dispatch.h" "editor/script_driver/script_driver.h")
  set(p_checks ambervane_editor_script)
  set(allow_checks ${h_checks} ${h_view} "editor/script_driver/tool_checks.h")
  set(deny_checks "editor/gpu/preview_link.h")
  foreach(part model state.h update view checks)
    if(NOT h_${part} OR NOT TARGET ${p_${part}})
      continue()
    endif()
    string(REPLACE "." "_" pname ${part})
    layers_probe(probe_tool_${tool}_${pname} editor_${tool}_${pname}_on_its_floor ${p_${part}} "${allow_${part}}"
                 "${deny_${part}}")
  endforeach()
endforeach()
