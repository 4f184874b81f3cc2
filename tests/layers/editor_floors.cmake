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
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/probe_${lib})
  set(srcs)
  set(allowed "")
  foreach(h ${allow_${lib}})
    string(APPEND allowed "#include \"${h}\"\n")
  endforeach()
  file(CONFIGURE OUTPUT ${dir}/allowed.cpp CONTENT "${allowed}")
  list(APPEND srcs ${dir}/allowed.cpp)
  set(n 0)
  foreach(h ${deny_${lib}})
    math(EXPR n "${n} + 1")
    file(CONFIGURE OUTPUT ${dir}/denied_${n}.cpp CONTENT "#include \"${h}\"\n")
    list(APPEND srcs ${dir}/denied_${n}.cpp)
  endforeach()
  add_library(probe_${lib} OBJECT EXCLUDE_FROM_ALL ${srcs})
  target_link_libraries(probe_${lib} PRIVATE ${lib})
  add_test(NAME layers.${lib}_reaches_nothing_above
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DTARGET=probe_${lib} "-DDENIED=${deny_${lib}}"
            -P ${CMAKE_CURRENT_SOURCE_DIR}/probe.cmake)
  set_tests_properties(layers.${lib}_reaches_nothing_above PROPERTIES
    RESOURCE_LOCK build_tree LABELS "layers" TIMEOUT 300)
endforeach()

# The folders, finer than the libraries: within a floor, folders that use
# one another sit on sub-floors (the project model below archives and
# settings, and those below the toolchain and the export; the session above the other tools, which sit side by side: a
# tool's folder reaches the store and the model, never another tool).
set(editor_tools ${EDITOR_TOOL_FOLDERS})
list(REMOVE_ITEM editor_tools session)
list(JOIN editor_tools "," editor_tools)
ambervane_floor_check(editor_folders_point_down ${CMAKE_SOURCE_DIR}/editor editor
  "values|project|archive,settings|build_run|store|${editor_tools}|session|shell,inspector_view|main_view|script_driver,gpu"
  orvel code_editor)
