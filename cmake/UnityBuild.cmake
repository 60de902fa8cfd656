# Unity builds: a target's files are compiled in batches of TREVIK_UNITY_BATCH_SIZE, each batch
# one compile, so the headers that its files share (GoogleTest, the module's own headers, the
# generated schemas) are parsed once per batch instead of once per file.
#
# Only the targets whose files compile together as they are: a file of a batch sees the
# unnamed-namespace helpers and `using` declarations of the files before it, so two files with a
# helper of the same name do not compile in one batch. The targets below are such; they build
# file by file. A target of the list that compiles in batches later can leave it; one that stops
# compiling in batches (a new file's helper named like another file's) joins it, or its files get
# distinct helper names. The generated protobuf sources always compile on their own (each defines
# the same file-level names).
#
# TREVIK_UNITY_BUILD=OFF builds every target file by file (a build that checks that each file
# includes what it uses, with CMAKE_DISABLE_PRECOMPILE_HEADERS=ON).
#
# trevik_unity_build() runs once, after every target is defined.

option(TREVIK_UNITY_BUILD "Compile the files of most targets in batches" ON)
set(TREVIK_UNITY_BATCH_SIZE 8 CACHE STRING "Files per batch of a unity build")

# Targets whose files do not compile in one batch (helpers or aliases of the same name).
set(TREVIK_UNITY_EXCLUDED
  avatar
  avatar_tests
  bench_shooter_frames
  betting_b_common
  betting_b_greedy_tests
  betting_b_phoenix_tests
  engine_anim
  engine_canvas
  engine_core
  engine_navigation
  engine_net_tests
  engine_render_tests
  host
  host_tests
  ludo_devtools_tests
  ludo_room
  ludo_room_module_tests
  ludo_room_tests
  ludo_shell
  ludo_shell_tests
  ludo_toolkit
  ludo_toolkit_tests
  shooter_battle
  shooter_battle_tests
  shooter_core
  shooter_live
  shooter_live_devsdk
  shooter_live_tests
  shooter_messages_tests
  shooter_rules
  shooter_ui
  shooter_ui_tests)

function(trevik_unity_build)
  if(NOT TREVIK_UNITY_BUILD)
    return()
  endif()
  _trevik_targets_in(${PROJECT_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$" OR target IN_LIST TREVIK_UNITY_EXCLUDED)
      continue()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TREVIK_UNITY_BATCH_SIZE})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # GCC takes the files of a batch for headers: a type of one of them with a member of an
      # unnamed-namespace type (a test fixture, a routine's frame) would warn as if a header
      # gave every file that includes it a type of its own. Each file is in one batch only.
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
    get_target_property(sources ${target} SOURCES)
    foreach(source ${sources})
      if(source MATCHES "\\.pb\\.cc$")
        set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
endfunction()
