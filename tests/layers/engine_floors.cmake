# The engine's floors, checked (engine/CMakeLists.txt gives the plan). Each
# folder library reaches its own headers and those of the floors it links,
# never a header of a folder on its own floor or above: its probe compiles
# one file per header it must NOT reach (each must fail with "No such
# file") and one file including what it may reach (must compile). Then the
# include graph of the folders is checked against the floors.

# A header of each folder, and the folders bottom to top ("|" between
# floors, "," within one).
set(engine_floor_plan
  "records,json5|formats,render,mixer|core,dialogue|resources,canvas|physics,audio,shader|text|draw,gameplay,ui,importers|builder|player")
set(engine_header_records engine/records/scene_records.h)
set(engine_header_json5 engine/json5/json5.h)
set(engine_header_formats engine/formats/scene_reader.h)
set(engine_header_render engine/render/renderer.h)
set(engine_header_mixer engine/mixer/mixer.h)
set(engine_header_core engine/core/scene.h)
set(engine_header_dialogue engine/dialogue/dialogue_runner.h)
set(engine_header_resources engine/resources/resource_manager.h)
set(engine_header_canvas engine/canvas/texture_draw.h)
set(engine_header_physics engine/physics/physics.h)
set(engine_header_audio engine/audio/audio_player.h)
set(engine_header_shader engine/shader/shader_bundle.h)
set(engine_header_text engine/text/text_draw.h)
set(engine_header_draw engine/draw/scene_draw.h)
set(engine_header_gameplay engine/gameplay/gameplay_nodes.h)
set(engine_header_ui engine/ui/ui_nodes.h)
set(engine_header_importers engine/importers/tile_nodes.h)
set(engine_header_builder engine/builder/scene_builder.h)
set(engine_header_player engine/player/live_game.h)

# What each folder may include besides its own header: a header of a floor
# it links below it (none for the folders that link no other folder).
set(engine_below_records "")
set(engine_below_json5 "")
set(engine_below_formats records)
set(engine_below_render "")
set(engine_below_mixer records)
set(engine_below_core render)
set(engine_below_dialogue formats)
set(engine_below_resources core)
set(engine_below_canvas core)
set(engine_below_physics core)
set(engine_below_audio core)
set(engine_below_shader resources)
set(engine_below_text shader)
set(engine_below_draw text)
set(engine_below_gameplay canvas)
set(engine_below_ui text)
set(engine_below_importers shader text)
set(engine_below_builder draw)
set(engine_below_player builder)

# Denied: a header of every other folder on the folder's floor and above,
# and the editor's and the UI framework's, which no engine floor reaches.
string(REPLACE "|" ";" engine_floors_list "${engine_floor_plan}")
set(engine_above "")
list(REVERSE engine_floors_list)
foreach(floor ${engine_floors_list})
  string(REPLACE "," ";" members "${floor}")
  set(floor_headers "")
  foreach(m ${members})
    list(APPEND floor_headers ${engine_header_${m}})
  endforeach()
  foreach(m ${members})
    set(allow_ambervane_engine_${m} ${engine_header_${m}})
    foreach(b ${engine_below_${m}})
      list(APPEND allow_ambervane_engine_${m} ${engine_header_${b}})
    endforeach()
    set(deny ${engine_above} ${floor_headers})
    list(REMOVE_ITEM deny ${engine_header_${m}})
    list(APPEND deny editor/project/project.h orvel/core/types.h)
    set(deny_ambervane_engine_${m} "${deny}")
  endforeach()
  list(APPEND engine_above ${floor_headers})
endforeach()

string(REPLACE "|" ";" engine_probe_folders "${engine_floor_plan}")
string(REPLACE "," ";" engine_probe_folders "${engine_probe_folders}")
foreach(folder ${engine_probe_folders})
  set(lib ambervane_engine_${folder})
  if(NOT TARGET ${lib})
    continue()
  endif()
  layers_probe(probe_${lib} ${lib}_reaches_nothing_above ${lib} "${allow_${lib}}" "${deny_${lib}}")
endforeach()

ambervane_floor_check(engine_folders_point_down ${CMAKE_SOURCE_DIR}/engine engine "${engine_floor_plan}")
