# Runs one UI test script in the editor and checks its exit code and summary
# against the script's expect header. Variables: EDITOR, PROBE, DEMO, SCRIPT,
# WORK, SAMPLES.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${DEMO} ${WORK}/project RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ambervane-demo could not write ${WORK}/project")
endif()

file(READ ${SCRIPT} text)

# "# HEADER: FILE TARGET" lines copy FILE, in the folder FROM, into the
# project as TARGET; WHAT names the folder when a file is missing.
function(copy_listed_files header from what)
  string(REGEX MATCHALL "# ${header}: [^\n]+" lines "${text}")
  foreach(line ${lines})
    string(REGEX REPLACE "# ${header}: ([^ ]+) ([^ ]+)" "\\1;\\2" pair "${line}")
    list(GET pair 0 file)
    list(GET pair 1 to)
    if(NOT EXISTS ${from}/${file})
      message(FATAL_ERROR "the ${what} ${from}/${file} is missing")
    endif()
    get_filename_component(to_dir ${WORK}/project/${to} DIRECTORY)
    file(MAKE_DIRECTORY ${to_dir})
    file(COPY_FILE ${from}/${file} ${WORK}/project/${to})
  endforeach()
endfunction()
# "# sample: FILE TARGET" copies a sample file into the project.
copy_listed_files(sample ${SAMPLES} "sample (shared/samples beside the repository)")
# "# fixture: FILE TARGET" copies a file of tests/fixtures into the project.
copy_listed_files(fixture ${CMAKE_CURRENT_LIST_DIR}/../fixtures "fixture")
# "# outside-files: yes" puts files to import beside the project, outside its
# folder, in ${WORK}/outside (a script names them from the test's working
# folder, as "NAME/outside/hero.png"): a picture, a sound made by sox, a
# font, a data resource, and an LDtk sample whose tileset folder sits one
# level up, so the level project reaches it through "../".
if(text MATCHES "# outside-files: yes")
  set(out ${WORK}/outside)
  file(MAKE_DIRECTORY ${out}/levels ${out}/atlas)
  file(COPY_FILE ${WORK}/project/assets/ship.png ${out}/hero.png)
  execute_process(COMMAND sox -n -r 8000 -c 1 ${out}/jump.wav synth 0.1 sine 440 RESULT_VARIABLE sox_rc)
  if(NOT sox_rc EQUAL 0)
    message(FATAL_ERROR "sox could not make the sound to import")
  endif()
  get_filename_component(source_dir ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
  file(COPY_FILE ${source_dir}/data/fonts/Inter-Regular.ttf ${out}/ui.ttf)
  file(WRITE ${out}/enemies.data.json "{\n\t\"formatVersion\": 1,\n\t\"type\": \"Enemy\",\n\t\"values\": {}\n}\n")
  set(samples ${SAMPLES}/ldtk)
  if(NOT IS_DIRECTORY ${samples})
    message(FATAL_ERROR "the LDtk samples ${samples} are missing (shared/samples beside the repository)")
  endif()
  file(READ ${samples}/AutoLayers_1_basic.ldtk ldtk)
  string(REPLACE "\"atlas/" "\"../atlas/" ldtk "${ldtk}")
  file(WRITE ${out}/levels/world.ldtk "${ldtk}")
  file(COPY_FILE ${samples}/atlas/Cavernas_by_Adam_Saltsman.png ${out}/atlas/Cavernas_by_Adam_Saltsman.png)
endif()
# "# dialogue: N TARGET" writes a dialogue of N nodes to TARGET in the
# project, too large to spell out in a script line: node i is "N<i>", placed
# in rows of 200 (180 apart, rows 120 apart), with the line "hello <i>" and a
# jump to the next node, the last back to the first; the start is N0.
if(text MATCHES "# dialogue: ([0-9]+) ([^\n]+)")
  set(count ${CMAKE_MATCH_1})
  set(file ${WORK}/project/${CMAKE_MATCH_2})
  get_filename_component(file_dir ${file} DIRECTORY)
  file(MAKE_DIRECTORY ${file_dir})
  file(WRITE ${file} "<dialogue formatVersion=\"13\" start=\"N0\">\n")
  math(EXPR last "${count} - 1")
  set(row "")
  foreach(i RANGE ${last})
    math(EXPR column "${i} % 200")
    math(EXPR x "${column} * 180")
    math(EXPR y "(${i} / 200) * 120")
    math(EXPR next "(${i} + 1) % ${count}")
    string(APPEND row "\t<node name=\"N${i}\" x=\"${x}\" y=\"${y}\">\n\t\t<line text=\"hello ${i}\"/>\n"
           "\t\t<jump next=\"N${next}\"/>\n\t</node>\n")
    # A row at a time: one text growing to the whole file would be copied
    # at every node.
    if(column EQUAL 199 OR i EQUAL last)
      file(APPEND ${file} "${row}")
      set(row "")
    endif()
  endforeach()
  file(APPEND ${file} "</dialogue>\n")
endif()
# "# self-link: PATH" makes PATH in the project a symbolic link to itself,
# a folder whose names can't be looked up.
if(text MATCHES "# self-link: ([^\n]+)")
  set(link ${WORK}/project/${CMAKE_MATCH_1})
  get_filename_component(link_name ${link} NAME)
  file(REMOVE_RECURSE ${link})
  file(CREATE_LINK ${link_name} ${link} SYMBOLIC)
endif()
# "# yarn-elseif: N TARGET" writes TARGET in the project, a Yarn script whose
# node Start holds one if block of N + 1 branches, each a line, followed by a
# node After.
if(text MATCHES "# yarn-elseif: ([0-9]+) ([^\n]+)")
  set(file ${WORK}/project/${CMAKE_MATCH_2})
  get_filename_component(file_dir ${file} DIRECTORY)
  file(MAKE_DIRECTORY ${file_dir})
  string(REPEAT "<<elseif $a>>\nx\n" ${CMAKE_MATCH_1} branches)
  file(WRITE ${file} "title: Start\n---\n<<if $a>>\nx\n${branches}<<endif>>\n===\ntitle: After\n---\nBob: Hi\n===\n")
endif()
# "# yarn-lines: N TARGET" writes TARGET in the project, a Yarn script whose
# node Start holds N lines "a".
if(text MATCHES "# yarn-lines: ([0-9]+) ([^\n]+)")
  set(file ${WORK}/project/${CMAKE_MATCH_2})
  get_filename_component(file_dir ${file} DIRECTORY)
  file(MAKE_DIRECTORY ${file_dir})
  string(REPEAT "a\n" ${CMAKE_MATCH_1} lines)
  file(WRITE ${file} "title: Start\n---\n${lines}===\n")
  unset(lines)
endif()
# "# large-theme: BYTES TARGET" (any number of such lines) writes TARGET in
# the project, a theme file of exactly BYTES bytes: one value, then spaces.
string(REGEX MATCHALL "# large-theme: [0-9]+ [^\n]+" large_themes "${text}")
foreach(line ${large_themes})
  string(REGEX MATCH "# large-theme: ([0-9]+) ([^\n]+)" _ "${line}")
  set(file ${WORK}/project/${CMAKE_MATCH_2})
  get_filename_component(file_dir ${file} DIRECTORY)
  file(MAKE_DIRECTORY ${file_dir})
  set(theme "<theme formatVersion=\"13\" textSize=\"22\"/>")
  string(LENGTH "${theme}" theme_length)
  math(EXPR pad "${CMAKE_MATCH_1} - ${theme_length}")
  string(REPEAT " " ${pad} spaces)
  file(WRITE ${file} "${theme}${spaces}")
endforeach()
# "# long-line: N TARGET" writes TARGET in the project, a script whose third
# line is a table of N four-digit numbers, "TABLE := [?]int{0000, 0001, ...}",
# too long to spell out in a script line.
if(text MATCHES "# long-line: ([0-9]+) ([^\n]+)")
  set(count ${CMAKE_MATCH_1})
  set(file ${WORK}/project/${CMAKE_MATCH_2})
  get_filename_component(file_dir ${file} DIRECTORY)
  file(MAKE_DIRECTORY ${file_dir})
  file(WRITE ${file} "package game\n\nTABLE := [?]int{")
  math(EXPR last "${count} - 1")
  set(piece "")
  foreach(i RANGE ${last})
    math(EXPR padded "10000 + ${i} % 10000")
    string(SUBSTRING "${padded}" 1 4 number)
    if(i EQUAL 0)
      set(piece "${number}")
    else()
      string(APPEND piece ", ${number}")
    endif()
    # A thousand numbers at a time, as the dialogue above is written by rows.
    math(EXPR in_piece "${i} % 1000")
    if(in_piece EQUAL 999 OR i EQUAL last)
      file(APPEND ${file} "${piece}")
      set(piece "")
    endif()
  endforeach()
  file(APPEND ${file} "}\n")
endif()
# Lists scenes/NAME.scene.xml first in the project's project.xml and makes
# it the start scene.
function(list_scene_first name)
  file(READ ${WORK}/project/project.xml project)
  string(REGEX REPLACE "startScene=\"[^\"]*\"" "startScene=\"${name}\"" project "${project}")
  string(FIND "${project}" "<scene name=" at)
  string(SUBSTRING "${project}" 0 ${at} head)
  string(SUBSTRING "${project}" ${at} -1 tail)
  set(project "${head}<scene name=\"${name}\" path=\"scenes/${name}.scene.xml\"/>\n\t${tail}")
  file(WRITE ${WORK}/project/project.xml "${project}")
endfunction()

# write_node_rows_scene(NAME COUNT HEAD LINE TAIL) writes scenes/NAME.scene.xml:
# HEAD, then COUNT copies of LINE (its "%i%" the node's number from 0, "%x%"
# that number modulo 1280), then TAIL, inside the scene element; lists it
# first in project.xml and makes it the start scene. The rows are appended
# 500 at a time, so a scene of 100,000 nodes is written in moments.
function(write_node_rows_scene name count head line tail)
  math(EXPR last "${count} - 1")
  set(file ${WORK}/project/scenes/${name}.scene.xml)
  file(WRITE ${file} "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<scene formatVersion=\"13\" name=\"${name}\">\n${head}")
  set(row "")
  foreach(i RANGE ${last})
    math(EXPR x "${i} % 1280")
    string(REPLACE "%i%" "${i}" one "${line}")
    string(REPLACE "%x%" "${x}" one "${one}")
    string(APPEND row "${one}")
    math(EXPR in_row "${i} % 500")
    if(in_row EQUAL 499 OR i EQUAL last)
      file(APPEND ${file} "${row}")
      set(row "")
    endif()
  endforeach()
  file(APPEND ${file} "${tail}</scene>\n")
  list_scene_first(${name})
endfunction()
# "# deep-scene: N NAME" writes scenes/NAME.scene.xml, a chain of N Node2D
# nodes each inside the one before (D0 at the top, D<N-1> deepest), lists it
# first in project.xml and makes it the start scene.
if(text MATCHES "# deep-scene: ([0-9]+) ([A-Za-z0-9_]+)")
  set(count ${CMAKE_MATCH_1})
  set(name ${CMAKE_MATCH_2})
  math(EXPR last "${count} - 1")
  set(opens "")
  set(closes "")
  foreach(i RANGE ${last})
    string(APPEND opens "<node kind=\"Node2D\" name=\"D${i}\">\n")
    string(APPEND closes "</node>\n")
  endforeach()
  file(WRITE ${WORK}/project/scenes/${name}.scene.xml
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<scene formatVersion=\"13\" name=\"${name}\">\n${opens}${closes}</scene>\n")
  list_scene_first(${name})
endif()
# "# wide-scene: N NAME" writes scenes/NAME.scene.xml, N Node2D nodes side
# by side (W0 .. W<N-1>), lists it first in project.xml and makes it the
# start scene.
if(text MATCHES "# wide-scene: ([0-9]+) ([A-Za-z0-9_]+)")
  write_node_rows_scene(${CMAKE_MATCH_2} ${CMAKE_MATCH_1} ""
                        "\t<node kind=\"Node2D\" name=\"W%i%\" x=\"%x%\" y=\"100\"/>\n" "")
endif()
# "# group-scene: N NAME" writes scenes/NAME.scene.xml, one Node2D "Group"
# holding N Node2D nodes (G0 .. G<N-1>), lists it first in project.xml and
# makes it the start scene.
if(text MATCHES "# group-scene: ([0-9]+) ([A-Za-z0-9_]+)")
  write_node_rows_scene(${CMAKE_MATCH_2} ${CMAKE_MATCH_1} "\t<node kind=\"Node2D\" name=\"Group\">\n"
                        "\t\t<node kind=\"Node2D\" name=\"G%i%\"/>\n" "\t</node>\n")
endif()
# "# linked-outside: FOLDER" moves the project's FOLDER (scenes or scripts)
# beside the project, to ${WORK}/outside_FOLDER, and leaves a link to it in
# its place, as a received project may hold. A scripts folder gets a script
# registering Game (a node script).
string(REGEX MATCHALL "# linked-outside: [a-z]+" linked_lines "${text}")
foreach(line ${linked_lines})
  string(REGEX REPLACE "# linked-outside: " "" folder "${line}")
  set(out ${WORK}/outside_${folder})
  if(IS_DIRECTORY ${WORK}/project/${folder})
    file(RENAME ${WORK}/project/${folder} ${out})
  else()
    file(MAKE_DIRECTORY ${out})
  endif()
  if(folder STREQUAL "scripts")
    file(WRITE ${out}/game.odin "package scripts\n\nimport e \"engine:engine\"\n\nGame :: struct {\n\tusing script: e.Script,\n}\n\n@(init)\nregister_game :: proc \"contextless\" () {\n\te.Script_Register(Game, {})\n}\n")
  endif()
  file(CREATE_LINK ../outside_${folder} ${WORK}/project/${folder} SYMBOLIC)
endforeach()
# "# git: fixture" makes the folder holding the project a repository with a
# bare remote, branches and work-tree changes (tests/fixtures/git/make_repo.sh);
# the editor's commits get a fixed author.
if(text MATCHES "# git: fixture")
  execute_process(COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../fixtures/git/make_repo.sh ${WORK} RESULT_VARIABLE git_rc)
  if(NOT git_rc EQUAL 0)
    message(FATAL_ERROR "the fixture repository could not be made in ${WORK}")
  endif()
endif()
# "# git-variant: NAME" then turns the fixture repository into one of the
# states tests/fixtures/git/variant.sh names (a detached HEAD, a
# modify/delete conflict to come, a file staged outside the project, a
# damaged repository of the project's own).
if(text MATCHES "# git: fixture" AND text MATCHES "# git-variant: ([a-z_]+)")
  execute_process(COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/../fixtures/git/variant.sh ${WORK} ${CMAKE_MATCH_1}
                  RESULT_VARIABLE git_rc)
  if(NOT git_rc EQUAL 0)
    message(FATAL_ERROR "the fixture repository could not be made ${CMAKE_MATCH_1} in ${WORK}")
  endif()
endif()
# "# git: fresh" leaves the project outside any repository: git looks no
# further up than the project folder, so the build tree's own repository is
# never found.
if(text MATCHES "# git: fresh")
  set(ENV{GIT_CEILING_DIRECTORIES} "${WORK}")
endif()
# With either, the editor's commits get a fixed author.
if(text MATCHES "# git: (fixture|fresh)")
  set(ENV{GIT_AUTHOR_NAME} "Script Author")
  set(ENV{GIT_AUTHOR_EMAIL} "script@example.com")
  set(ENV{GIT_COMMITTER_NAME} "Script Author")
  set(ENV{GIT_COMMITTER_EMAIL} "script@example.com")
endif()
# "# git-identity: none" then takes the author away: git reads no user's
# configuration (HOME is WORK/home, no system file) and no name or address
# from the environment, so a commit finds no identity.
if(text MATCHES "# git-identity: none")
  file(MAKE_DIRECTORY ${WORK}/home)
  set(ENV{HOME} "${WORK}/home")
  set(ENV{GIT_CONFIG_NOSYSTEM} "1")
  foreach(var GIT_AUTHOR_NAME GIT_AUTHOR_EMAIL GIT_COMMITTER_NAME GIT_COMMITTER_EMAIL EMAIL GIT_CONFIG_GLOBAL
              XDG_CONFIG_HOME)
    unset(ENV{${var}})
  endforeach()
endif()
# "# odin: fake" puts the test compiler (tools/fake_odin, built as odin)
# first on PATH: it builds plugin folders with g++ and appends its arguments
# and working folder to odin-calls.txt in the project. The editor's per-user
# data (the plugins' trust among it) stays inside the test's folder.
if(text MATCHES "# odin: fake")
  get_filename_component(fake_odin_dir ${FAKE_ODIN} DIRECTORY)
  set(ENV{PATH} "${fake_odin_dir}:$ENV{PATH}")
  set(ENV{FAKE_ODIN_LOG} "${WORK}/project/odin-calls.txt")
  set(ENV{XDG_DATA_HOME} "${WORK}/data")
endif()
# A script that answers the project trust's question keeps the trust in the
# test's folder too, so no run finds a project trusted by an earlier one.
if(text MATCHES "trust_project|trust-prompt")
  set(ENV{XDG_DATA_HOME} "${WORK}/data")
endif()
# "# odin-sleep: SECONDS" makes every run of the test compiler take that long,
# so a script can act while a build runs.
if(text MATCHES "# odin-sleep: ([0-9.]+)")
  set(ENV{FAKE_ODIN_SLEEP} "${CMAKE_MATCH_1}")
endif()
# A line that must fail says so itself ("fails LINE"), and the driver holds
# each to it: a count of failures said nothing of which lines they were.
if(text MATCHES "# expect-failures:")
  message(FATAL_ERROR "${SCRIPT}: '# expect-failures: N' is no more: mark each line that must fail with 'fails '")
endif()
set(unfinished FALSE)
if(text MATCHES "# expect-unfinished")
  set(unfinished TRUE)
endif()

# "# opener: recording" puts an xdg-open first on PATH that appends each
# address it gets to opened-urls.txt in the project; "# opener: none" leaves
# none on PATH.
if(text MATCHES "# opener: (recording|none)")
  file(MAKE_DIRECTORY ${WORK}/bin)
  if(CMAKE_MATCH_1 STREQUAL "recording")
    file(WRITE ${WORK}/bin/xdg-open "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '${WORK}/project/opened-urls.txt'\n")
    file(CHMOD ${WORK}/bin/xdg-open PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE)
    set(ENV{PATH} "${WORK}/bin:$ENV{PATH}")
  else()
    set(ENV{PATH} "${WORK}/bin")
  endif()
endif()

# A program NAME first on PATH that writes the path it was started by, its
# arguments, one a line, and then its working folder to RECORD in the project
# (a finished file, renamed into place).
function(recording_program name record)
  set(dir ${WORK}/${name}-bin)
  file(MAKE_DIRECTORY ${dir})
  file(WRITE ${dir}/${name}
       "#!/bin/sh\n{ printf '%s\\n' \"$0\" \"$@\"; pwd; } > '${WORK}/project/${record}.tmp'\nmv '${WORK}/project/${record}.tmp' '${WORK}/project/${record}'\n")
  file(CHMOD ${dir}/${name} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE)
  set(ENV{PATH} "${dir}:$ENV{PATH}")
endfunction()

# "# aseprite: recording": such an aseprite, recording to aseprite-args.txt;
# "# aseprite: failing": one that records, then exits with code 2 at once,
# as a broken install does.
if(text MATCHES "# aseprite: recording")
  recording_program(aseprite aseprite-args.txt)
elseif(text MATCHES "# aseprite: failing")
  recording_program(aseprite aseprite-args.txt)
  file(APPEND ${WORK}/aseprite-bin/aseprite "exit 2\n")
endif()

# "# code-editor: recording": such a zed (the default code editor),
# recording to editor-args.txt.
if(text MATCHES "# code-editor: recording")
  recording_program(zed editor-args.txt)
endif()

# "# curl: offline" puts a curl first on PATH that fails as curl does on a
# machine without a network (a host name that doesn't resolve); the editor's
# per-user data, where the toolchain installs go, stays inside the test's
# folder.
if(text MATCHES "# curl: offline")
  file(MAKE_DIRECTORY ${WORK}/curl-bin)
  file(WRITE ${WORK}/curl-bin/curl "#!/bin/sh\necho 'curl: (6) Could not resolve host: github.com' >&2\nexit 6\n")
  file(CHMOD ${WORK}/curl-bin/curl PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE)
  set(ENV{PATH} "${WORK}/curl-bin:$ENV{PATH}")
  set(ENV{XDG_DATA_HOME} "${WORK}/data")
endif()

# "# dialogs: none" takes every file dialog back-end away: no zenity on
# PATH (an empty folder is all of it) and no session bus for the desktop
# portal, as on a machine with neither.
if(text MATCHES "# dialogs: none")
  file(MAKE_DIRECTORY ${WORK}/no-dialogs)
  set(ENV{PATH} "${WORK}/no-dialogs")
  unset(ENV{DBUS_SESSION_BUS_ADDRESS})
  unset(ENV{XDG_RUNTIME_DIR})
endif()

# Makes the project file REL (its folders first) with a command in which
# FILE stands for its path; WHAT names it when the command fails.
function(make_project_file rel what)
  set(file ${WORK}/project/${rel})
  get_filename_component(file_dir ${file} DIRECTORY)
  file(MAKE_DIRECTORY ${file_dir})
  set(command ${ARGN})
  list(TRANSFORM command REPLACE "^FILE$" "${file}")
  execute_process(COMMAND ${command} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} ${file} could not be made")
  endif()
endfunction()

# "# long-sound: SECONDS TARGET" writes TARGET in the project, a WAV of that
# many seconds of a tone made by sox (8 kHz mono 16-bit, so ten minutes are
# 9.6 MB), too long to commit.
if(text MATCHES "# long-sound: ([0-9]+) ([^\n]+)")
  make_project_file(${CMAKE_MATCH_2} "the long sound" sox -n -r 8000 -c 1 -b 16 FILE synth ${CMAKE_MATCH_1} sine 300
                    vol 0.5)
endif()

# "# large-picture: W H TARGET" writes TARGET in the project, a PNG of one
# colour that size (small on disk, large decoded; one_colour_png.py).
if(text MATCHES "# large-picture: ([0-9]+) ([0-9]+) ([^\n]+)")
  make_project_file(${CMAKE_MATCH_3} "the large picture" python3 ${CMAKE_CURRENT_LIST_DIR}/one_colour_png.py
                    ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} FILE)
endif()

# "# zero-aseprite: SIDE TARGET" writes TARGET in the project, an Aseprite
# file of one SIDE-square cel of zeros (small on disk, large decoded;
# zero_aseprite.py).
if(text MATCHES "# zero-aseprite: ([0-9]+) ([^\n]+)")
  make_project_file(${CMAKE_MATCH_2} "the Aseprite file" python3 ${CMAKE_CURRENT_LIST_DIR}/zero_aseprite.py
                    ${CMAKE_MATCH_1} FILE)
endif()

# "# chain-skeleton: N TARGET" writes TARGET (a NAME_ske.json) in the project,
# a DragonBones export whose bones nest N deep, with its texture file and
# picture beside it (chain_skeleton.py).
if(text MATCHES "# chain-skeleton: ([0-9]+) ([^\n]+)")
  make_project_file(${CMAKE_MATCH_2} "the chain skeleton" python3 ${CMAKE_CURRENT_LIST_DIR}/chain_skeleton.py
                    ${CMAKE_MATCH_1} FILE)
endif()

# "# curve-skeleton: N TARGET" writes TARGET (a NAME_ske.json) in the project,
# a DragonBones export of one bone moved by N curve-eased frames, with its
# texture file and picture beside it (curve_skeleton.py).
if(text MATCHES "# curve-skeleton: ([0-9]+) ([^\n]+)")
  make_project_file(${CMAKE_MATCH_2} "the curve skeleton" python3 ${CMAKE_CURRENT_LIST_DIR}/curve_skeleton.py
                    ${CMAKE_MATCH_1} FILE)
endif()

# "# long-shader: MB TARGET" writes TARGET in the project, a shader source of
# about MB megabytes with one parameter (long_shader.py), too long to commit.
if(text MATCHES "# long-shader: ([0-9]+) ([^\n]+)")
  make_project_file(${CMAKE_MATCH_2} "the long shader" python3 ${CMAKE_CURRENT_LIST_DIR}/long_shader.py
                    ${CMAKE_MATCH_1} FILE)
endif()

# "# long-string-line: MB TARGET" writes TARGET in the project, a script of
# one line, x := "aaa...a", whose string holds MB million bytes
# (long_string_line.py), too long to commit.
if(text MATCHES "# long-string-line: ([0-9]+) ([^\n]+)")
  make_project_file(${CMAKE_MATCH_2} "the long line" python3 ${CMAKE_CURRENT_LIST_DIR}/long_string_line.py
                    ${CMAKE_MATCH_1} FILE)
endif()

# "# audio: disk" plays through SDL's disk driver, which writes what the
# device plays to ${WORK}/device.raw at the pace of a real device.
if(text MATCHES "# audio: disk")
  set(ENV{SDL_AUDIODRIVER} disk)
  set(ENV{SDL_DISKAUDIOFILE} ${WORK}/device.raw)
endif()
# "# audio: none" starts with an audio driver SDL doesn't have, so no output
# opens (`audio_device_added disk` then brings the disk driver in).
if(text MATCHES "# audio: none")
  set(ENV{SDL_AUDIODRIVER} no-such-driver)
  set(ENV{SDL_DISKAUDIOFILE} ${WORK}/device.raw)
endif()

# "# gpu-share: off" keeps the shared GPU renderer away (EDITOR_GPU_SHARE=0):
# the scene preview and the code tabs draw in software.
if(text MATCHES "# gpu-share: off")
  set(ENV{EDITOR_GPU_SHARE} 0)
endif()

# "# settings: FILE" starts the editor with a copy of FILE (beside the
# scripts) as its editor.ini, which the Settings dialog may then rewrite.
set(settings_args)
if(text MATCHES "# settings: ([^\n]+)")
  file(COPY_FILE ${CMAKE_CURRENT_LIST_DIR}/${CMAKE_MATCH_1} ${WORK}/editor.ini)
  set(settings_args --settings ${WORK}/editor.ini)
endif()

# "# recent-spellings: yes" writes a recent_projects.txt beside the settings
# that lists the project's folder the ways an older list or a hand edit may:
# with a trailing slash, through a symbolic link, and with "./" in it.
if(text MATCHES "# recent-spellings: yes")
  file(CREATE_LINK ${WORK}/project ${WORK}/project_link SYMBOLIC)
  file(WRITE ${WORK}/recent_projects.txt "${WORK}/project/\n${WORK}/project_link\n${WORK}/./project\n")
endif()

# "# project-path: relative" starts the editor in the test's working folder
# with the project named relative to it ("project"), as a shell user types
# "ambervane-editor mygame".
set(project_arg ${WORK}/project)
set(run_in)
if(text MATCHES "# project-path: relative")
  set(project_arg project)
  set(run_in WORKING_DIRECTORY ${WORK})
endif()

# "# project-path: longest-name" gives the project folder a name as long as
# a file name may be (255 bytes) and opens it there.
if(text MATCHES "# project-path: longest-name")
  string(REPEAT "L" 255 longest)
  file(RENAME ${WORK}/project ${WORK}/${longest})
  set(project_arg ${WORK}/${longest})
endif()

# Pictures the script saves (save_window_render and the like) go inside
# the test's own folder, named relative to it: tests run side by side.
set(ENV{AMBERVANE_SCRIPT_WORK} ${WORK})
set(program ${EDITOR})
if(text MATCHES "# program: probe")
  set(program ${PROBE})
endif()
execute_process(COMMAND ${program} ${settings_args} --script ${SCRIPT} ${project_arg} ${run_in}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 330)
message("${out}")

if(unfinished)
  set(want_rc 1)
  if(out MATCHES "\\[script\\] [^\n]*: (PASSED|FAILED) \\(")
    message(FATAL_ERROR "the script was to stop before its end, but it printed a summary")
  endif()
else()
  set(want_rc 0)
  set(summary "[script] ${SCRIPT}: PASSED (0 failed)")
endif()
if(NOT rc STREQUAL want_rc)
  message(FATAL_ERROR "exit code ${rc}, expected ${want_rc}\n${err}")
endif()
if(summary)
  string(FIND "${out}" "${summary}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "no summary line '${summary}'\n${err}")
  endif()
endif()

# "# start-export: FOLDER PROGRAM" then starts the game the script exported,
# as a player starts it: FOLDER (under the test's work folder) is copied to a
# fresh folder elsewhere, and PROGRAM in it runs 60 frames there with no
# library path of the build's, from that folder.
if(text MATCHES "# start-export: ([^ \n]+) ([^ \n]+)")
  set(game ${CMAKE_MATCH_1})
  set(exe ${CMAKE_MATCH_2})
  set(elsewhere ${WORK}/elsewhere)
  file(REMOVE_RECURSE ${elsewhere})
  file(MAKE_DIRECTORY ${elsewhere})
  if(NOT EXISTS ${WORK}/${game}/${exe})
    message(FATAL_ERROR "the script exported no game at ${WORK}/${game}/${exe}")
  endif()
  file(COPY ${WORK}/${game}/ DESTINATION ${elsewhere}/game USE_SOURCE_PERMISSIONS)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ./${exe} --frames 60
    WORKING_DIRECTORY ${elsewhere}/game RESULT_VARIABLE game_rc OUTPUT_VARIABLE game_out ERROR_VARIABLE game_err
    TIMEOUT 60)
  if(NOT game_rc EQUAL 0)
    message(FATAL_ERROR "the exported game, started in ${elsewhere}/game, ended with ${game_rc}\n${game_out}\n${game_err}")
  endif()
  message("the exported game ran 60 frames from ${elsewhere}/game")
endif()
