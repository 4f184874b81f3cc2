# Helpers shared by the module folders.

set(AMBERVANE_SOURCE_DIR ${CMAKE_SOURCE_DIR})

# The outside tools' sample files (shared/samples) sit beside the repository:
# ../shared when the checkout is a folder of its own, ../../shared from a
# worktree kept in a folder of worktrees. Tests read them from here;
# $AMBERVANE_SAMPLES overrides it when they run.
set(AMBERVANE_SAMPLES_DIR "" CACHE PATH "The folder of outside tools' sample files (shared/samples)")
if(NOT AMBERVANE_SAMPLES_DIR)
  set(AMBERVANE_SAMPLES_DIR ${CMAKE_SOURCE_DIR}/../shared/samples)
  foreach(candidate ${CMAKE_SOURCE_DIR}/../shared/samples ${CMAKE_SOURCE_DIR}/../../shared/samples)
    if(IS_DIRECTORY ${candidate})
      set(AMBERVANE_SAMPLES_DIR ${candidate})
      break()
    endif()
  endforeach()
  get_filename_component(AMBERVANE_SAMPLES_DIR ${AMBERVANE_SAMPLES_DIR} ABSOLUTE)
endif()

# ambervane_include_root(TARGET SCOPE PREFIX FOLDER...)
# Gives TARGET an include root of its own in the build tree that holds only
# the named source folders, each as PREFIX/<name> (a link to the folder). A
# header of a folder left out, and so of any module or layer above TARGET,
# cannot be resolved: including one is a build error, not a review comment.
# Headers keep reading "PREFIX/folder/file.h".
function(ambervane_include_root target scope prefix)
  set(root ${CMAKE_BINARY_DIR}/include_roots/${target})
  file(MAKE_DIRECTORY ${root}/${prefix})
  foreach(folder ${ARGN})
    get_filename_component(name ${folder} NAME)
    file(CREATE_LINK ${folder} ${root}/${prefix}/${name} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${root})
endfunction()

# ambervane_library(NAME SOURCES_DIR DIR [INCLUDE_FOLDERS ...] [DEPS ...])
# A static library from every .cpp/.c under DIR (recursively). Its include
# root holds INCLUDE_FOLDERS (default: DIR itself) under DIR's parent name's
# place, so headers read as <module/file.h> and nothing else of the tree is
# reachable through it.
function(ambervane_library name)
  cmake_parse_arguments(A "" "PREFIX" "SOURCES_DIR;INCLUDE_FOLDERS;EXCLUDE;DEPS" ${ARGN})
  set(srcs)
  foreach(d ${A_SOURCES_DIR})
    file(GLOB_RECURSE s CONFIGURE_DEPENDS ${d}/*.cpp ${d}/*.c)
    list(APPEND srcs ${s})
  endforeach()
  foreach(ex ${A_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "${ex}")
  endforeach()
  add_library(${name} STATIC ${srcs})
  if(NOT A_INCLUDE_FOLDERS)
    set(A_INCLUDE_FOLDERS ${A_SOURCES_DIR})
  endif()
  if(A_PREFIX)
    ambervane_include_root(${name} PUBLIC ${A_PREFIX} ${A_INCLUDE_FOLDERS})
  else()
    # The folders themselves sit at the root: <folder>/file.h.
    ambervane_include_root(${name} PUBLIC . ${A_INCLUDE_FOLDERS})
  endif()
  target_link_libraries(${name} PUBLIC ${A_DEPS} Threads::Threads)
endfunction()

# ambervane_spirv(TARGET DIR SOURCE...)
# Compiles GLSL shaders (NAME.vert / NAME.frag) to SPIR-V at build time for
# TARGET's own sources, which include them as "DIR/NAME_vert.h" (array
# NAME_vert_spv). Needs GLSLANG_VALIDATOR.
function(ambervane_spirv target dir)
  set(root ${CMAKE_CURRENT_BINARY_DIR}/spirv_include)
  set(headers)
  foreach(src ${ARGN})
    get_filename_component(name ${src} NAME_WE)
    get_filename_component(ext ${src} EXT)
    string(SUBSTRING ${ext} 1 -1 stage)
    set(out ${root}/${dir}/${name}_${stage}.h)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${root}/${dir}
      COMMAND ${GLSLANG_VALIDATOR} -V --target-env vulkan1.3 --vn ${name}_${stage}_spv -o ${out} ${src}
      DEPENDS ${src} VERBATIM)
    list(APPEND headers ${out})
  endforeach()
  if(headers)
    add_custom_target(${dir} DEPENDS ${headers})
    add_dependencies(${target} ${dir})
  endif()
  target_include_directories(${target} PRIVATE ${root})
endfunction()

# What every test program and every precompiled header of tests is built
# with: the libraries it links and the folders it finds fixtures in.
function(ambervane_test_settings target)
  target_link_libraries(${target} PRIVATE ${ARGN} ambervane_test_support GTest::gtest GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE
    AMBERVANE_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    AMBERVANE_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(AMBERVANE_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Werror=invalid-pch)
  endif()
endfunction()

# ambervane_test_pch(NAME [LIBS ...])
# The precompiled header tests/pch/NAME.h of a family of test programs,
# compiled once by an object library of its own that is built as a test
# program linking LIBS is (ambervane_test_settings), and reused as it is by
# every program of the family. It holds only headers LIBS reach, and each
# program of the family links all of LIBS (ambervane_tests checks), so a
# test that compiles with it compiles without it too. A program whose
# definitions or flags differ from the header's in a way that matters to it
# is a build error (-Werror=invalid-pch), not a silently slower build.
function(ambervane_test_pch name)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  set(target test_pch_${name})
  set_property(GLOBAL PROPERTY AMBERVANE_TEST_PCH_LIBS_${name} "${A_LIBS}")
  set(stub ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  file(CONFIGURE OUTPUT ${stub} CONTENT "// Compiles the precompiled header tests/pch/${name}.h.\n")
  add_library(${target} OBJECT ${stub})
  ambervane_test_settings(${target} ${A_LIBS})
  target_precompile_headers(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/pch/${name}.h)
endfunction()

# ambervane_tests(LIBS ... [PCH NAME] [LABELS ...])
# One GoogleTest program per *_test.cpp in the calling folder. Tests find
# their fixtures through AMBERVANE_SOURCE_DIR. They reuse the precompiled
# header NAME (ambervane_test_pch; "common" when none is named), whose LIBS
# must all be among theirs.
function(ambervane_tests)
  cmake_parse_arguments(A "" "PCH" "LIBS;LABELS" ${ARGN})
  if(NOT A_PCH)
    set(A_PCH common)
  endif()
  set(pch)
  if(AMBERVANE_PCH)
    set(pch test_pch_${A_PCH})
    if(NOT TARGET ${pch})
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}: no precompiled header ${A_PCH} (ambervane_test_pch)")
    endif()
    get_property(pch_libs GLOBAL PROPERTY AMBERVANE_TEST_PCH_LIBS_${A_PCH})
    foreach(lib ${pch_libs})
      if(NOT lib IN_LIST A_LIBS)
        message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}: the precompiled header ${A_PCH} is for tests "
                            "linking ${pch_libs}, and these do not link ${lib}")
      endif()
    endforeach()
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(t ${tests})
    get_filename_component(base ${t} NAME_WE)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE "/" "_" prefix ${rel})
    set(exe test_${prefix}_${base})
    add_executable(${exe} ${t})
    ambervane_test_settings(${exe} ${A_LIBS})
    if(pch)
      target_precompile_headers(${exe} REUSE_FROM ${pch})
    endif()
    add_test(NAME ${prefix}.${base} COMMAND ${exe})
    set_tests_properties(${prefix}.${base} PROPERTIES
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR} LABELS "${prefix};${A_LABELS}")
  endforeach()
endfunction()

# ambervane_library_pch(TARGET HEADER)
# Compiles TARGET's C++ sources against the precompiled HEADER (cmake/pch),
# built once for the target. HEADER names only headers every file of TARGET
# may include (of the floors below it, or of its own lowest folder), so
# nothing it declares comes from above the file's place in the floor plan;
# the layer probes, which only link TARGET, never see it.
function(ambervane_library_pch target header)
  target_precompile_headers(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${header}>)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Werror=invalid-pch>)
  endif()
endfunction()

# ambervane_library_pch_reuse(TARGET FROM)
# Compiles TARGET's C++ sources against the precompiled header of FROM (an
# ambervane_library_pch target TARGET links), so the header is compiled once
# for both. Their flags and definitions must match: a difference that matters
# is a build error (-Werror=invalid-pch).
function(ambervane_library_pch_reuse target from)
  target_precompile_headers(${target} REUSE_FROM ${from})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-Werror=invalid-pch>)
  endif()
endfunction()

# ambervane_std_pch(NAME [DEFINITIONS ...])
# An object library NAME that only compiles the precompiled header
# cmake/pch/std.h (standard library parts) with DEFINITIONS, for libraries
# without a header of their own to reuse (ambervane_library_pch_reuse).
# Libraries whose flags define macros the system headers read (the threads
# flag's _REENTRANT) need a header compiled with the same definitions.
function(ambervane_std_pch name)
  cmake_parse_arguments(A "" "" "DEFINITIONS" ${ARGN})
  set(stub ${CMAKE_BINARY_DIR}/${name}.cpp)
  file(CONFIGURE OUTPUT ${stub} CONTENT "// Compiles the precompiled header cmake/pch/std.h.\n")
  add_library(${name} OBJECT ${stub})
  target_compile_definitions(${name} PRIVATE ${A_DEFINITIONS})
  ambervane_library_pch(${name} ${CMAKE_SOURCE_DIR}/cmake/pch/std.h)
endfunction()

# ambervane_program_pch(FOLDER)
# The benchmark and fuzz programs of FOLDER compile against the precompiled
# header of the highest floor they link: the view floors'
# (ambervane_editor_inspector_view's) when they link a view floor or the UI
# framework's widgets with the editor, else the editor tools floor's, else
# the engine core's. They are built with the libraries' flags, and each
# header holds only headers of the floors they link.
function(ambervane_program_pch folder)
  set(view_libs ambervane_editor_inspector_view ambervane_editor_view ambervane_editor_script test_support_editor_view)
  set(tools_libs ambervane_editor_core ambervane_editor_shell ambervane_editor_tools ambervane_editor_gpu)
  set(engine_libs ambervane_engine)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "EXECUTABLE")
      continue()
    endif()
    get_target_property(libs ${target} LINK_LIBRARIES)
    set(from)
    foreach(lib ${libs})
      if(lib IN_LIST view_libs)
        set(from ambervane_editor_inspector_view)
        break()
      elseif(lib IN_LIST tools_libs)
        set(from ambervane_editor_tools)
      elseif(lib IN_LIST engine_libs AND NOT from)
        set(from ambervane_engine_core)
      endif()
    endforeach()
    if(from)
      ambervane_library_pch_reuse(${target} ${from})
    endif()
  endforeach()
endfunction()

# ambervane_fuzz(NAME SOURCE LIBS ...)
# A fuzz target. With AMBERVANE_FUZZ (clang) it is a libFuzzer program;
# otherwise it links a replay main, and a test replays fuzz/corpus/NAME.
function(ambervane_fuzz name source)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  set(exe fuzz_${name})
  if(AMBERVANE_FUZZ)
    add_executable(${exe} ${source})
    target_compile_options(${exe} PRIVATE -fsanitize=fuzzer)
    target_link_options(${exe} PRIVATE -fsanitize=fuzzer)
  else()
    # The replay main is compiled once, for every fuzz target.
    if(NOT TARGET ambervane_fuzz_replay)
      add_library(ambervane_fuzz_replay OBJECT ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
    endif()
    add_executable(${exe} ${source})
    target_link_libraries(${exe} PRIVATE ambervane_fuzz_replay)
    set(corpus ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
    add_test(NAME fuzz_replay.${name} COMMAND ${exe} ${corpus})
    set_tests_properties(fuzz_replay.${name} PROPERTIES LABELS "fuzz")
  endif()
  target_link_libraries(${exe} PRIVATE ${A_LIBS})
endfunction()

# ambervane_add_subfolders()
# Adds every child folder of the calling folder that has a CMakeLists.txt, in
# name order. Test, tool and benchmark trees use it so a new area only needs
# its own folder.
function(ambervane_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
