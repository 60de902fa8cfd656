# Build helpers shared by every library of the module.

set(TREVIK_WARNINGS -Wall -Wextra)
# GCC 12 at -O3 takes a string literal joined to a std::string ("x: " + std::to_string(n))
# for a copy that may overlap itself, in the standard library's own inlined string code
# (-Wrestrict, a false alarm of that release): a Release tree warned in a dozen files for it.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND TREVIK_WARNINGS -Wno-restrict)
endif()

# GCC declares the sized forms of operator delete in C++14 and later; clang 14 only with this
# (the routine frames free themselves with their size and alignment).
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-fsized-deallocation>)
endif()

# The sanitizer builds keep line tables only: their reports still name every frame's file and
# line, while full debug information (every test program links most of the module) made the
# test build about 17 GB. Set TREVIK_SANITIZER_DEBUG_INFO=-g for a build to step through.
set(TREVIK_SANITIZER_DEBUG_INFO -g1 CACHE STRING "Debug information of the sanitizer builds")

# The optimised trees with debug information (the demo's, which also runs the suite and the
# benchmarks, and the fuzz targets') keep line tables only too: backtraces and profiles still
# name file and line, and optimised code with full debug information took a third longer to
# compile (the variables' locations are tracked through every pass). Set
# TREVIK_OPTIMISED_DEBUG_INFO=-g for a tree to step through.
set(TREVIK_OPTIMISED_DEBUG_INFO -g1 CACHE STRING "Debug information of the RelWithDebInfo builds")
add_compile_options($<$<CONFIG:RelWithDebInfo>:${TREVIK_OPTIMISED_DEBUG_INFO}>)

# Every build keeps its trees small: each test program links most of the module, so the same
# code and data sit in dozens of programs. Functions and data get sections of their own for the
# linker to drop what nothing reaches, relative relocations are packed (a sanitizer build's check
# data are mostly pointers, and a program carried hundreds of MB of their relocations), and debug
# information is compressed, in the objects and in what is linked.
add_compile_options(-ffunction-sections -fdata-sections -gz)
add_link_options(-Wl,--gc-sections -gz)

# LLVM's linker links libtrevik.so of a sanitizer build in a seventh of the time and with half
# the memory of GNU ld (5 GB against 9.4), and a parallel build runs several such links beside
# its compilers. Only GNU ld packs the relative relocations: lld 14 packs them without the mark
# that glibc asks of such a program, which then does not load.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld TREVIK_HAVE_LLD)
if(TREVIK_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
else()
  add_link_options(-Wl,-z,pack-relative-relocs)
endif()

if(TREVIK_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TREVIK_FUZZ needs clang (CC=clang CXX=clang++); scripts/fuzz sets it up")
  endif()
  # Everything gets libFuzzer's coverage hooks; only the fuzz targets link its main. The
  # "function" check is left out: clang 14 cannot emit coroutines with it (LLVM issue 49689,
  # "Cannot represent a difference across sections").
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function
                      -fno-sanitize-recover=undefined -fno-omit-frame-pointer ${TREVIK_SANITIZER_DEBUG_INFO})
  add_link_options(-fsanitize=address,undefined)
elseif(TREVIK_TSAN)
  # -Wno-tsan: the standard library's fences, which ThreadSanitizer does not model, warn in every
  # file that includes them.
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -Wno-tsan ${TREVIK_SANITIZER_DEBUG_INFO})
  add_link_options(-fsanitize=thread)
elseif(TREVIK_SANITIZE)
  # GCC leaves float-to-integer conversions out of "undefined"; a number from outside too
  # large for its integer is among the faults these builds are to find.
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined,float-cast-overflow ${TREVIK_SANITIZER_DEBUG_INFO})
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
  # GCC guards its own UBSan check data as globals too: a red zone and a descriptor for each of
  # the million check sites of a test program, two thirds of its size and nothing that our code
  # could overrun. Its global guards are off; out-of-bounds indexing of arrays is still caught by
  # UBSan's bounds check, and the fuzz build (clang, whose check data carry no guards) keeps
  # AddressSanitizer's global guards.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(--param=asan-globals=0)
  else()
    # The "function" check is left out as in the fuzz build above. clang links its sanitizer
    # runtime statically into programs only, which would leave the module's shared libraries
    # (linked with --no-undefined) without it: the shared runtime serves both, found through
    # the run path.
    add_compile_options(-fno-sanitize=function)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-runtime-dir
                    OUTPUT_VARIABLE TREVIK_SANITIZER_RUNTIME_DIR OUTPUT_STRIP_TRAILING_WHITESPACE)
    add_link_options(-shared-libsan -Wl,-rpath,${TREVIK_SANITIZER_RUNTIME_DIR})
  endif()
endif()

# trevik_library(<name> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# A static library of the module. Every one of them ends up whole inside libtrevik.so, so
# statically registered hooks and component types are never dropped by the linker.
function(trevik_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${TREVIK_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  set_property(GLOBAL APPEND PROPERTY TREVIK_MODULE_LIBRARIES ${name})
endfunction()

# trevik_dev_library(<name> SOURCES ... [DEPS ...])
# A library's developer aids (a debug overlay, a cheat, a staging panel) in a static library of
# their own, named after it with "_dev": with it the library is its development variant. Built
# when a development build (TREVIK_DEV_SDK) or the tests (TREVIK_TESTS) need it; it joins the
# module only with TREVIK_DEV_SDK. The tests of the aids link it whole beside their library
# (trevik_tests DEV), so that only the aids' own files compile for it.
function(trevik_dev_library name)
  if(NOT TREVIK_DEV_SDK AND NOT TREVIK_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${TREVIK_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  # Every development library, for the check that a default module holds nothing of them.
  set_property(GLOBAL APPEND PROPERTY TREVIK_DEV_LIBRARIES ${name})
  if(TREVIK_DEV_SDK)
    set_property(GLOBAL APPEND PROPERTY TREVIK_MODULE_LIBRARIES ${name})
  endif()
endfunction()

# trevik_generated_early(<target> <file>...)
# Files that <target>'s own commands generate (protoc's classes, embedded resources), made as
# soon as their inputs are there. A target's commands otherwise wait until every library it
# links is built, so protoc's classes of the configuration tables waited for the libraries below
# them, and every unit that includes them for that; with 15 jobs the build ran one or two at a
# time for half a minute at each such step. The files get a target of their own, without
# dependencies (a command that two targets share waits only for what both depend on).
function(trevik_generated_early target)
  add_custom_target(${target}_generated DEPENDS ${ARGN})
  add_dependencies(${target} ${target}_generated)
endfunction()

# trevik_tests(<library> SOURCES ... [DEV <library>...] [DEPS ...])
# One GoogleTest executable per library, labelled with the library's name so that
# `ctest -L <library>` runs one library's tests alone. DEV names the development libraries
# (trevik_dev_library) whose aids the tests reach: linked whole, as the module of a
# development build links them.
function(trevik_tests lib)
  if(NOT TREVIK_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;DEV;DEPS" ${ARGN})
  set(exe ${lib}_tests)
  add_executable(${exe} ${ARG_SOURCES})
  target_compile_options(${exe} PRIVATE ${TREVIK_WARNINGS})
  if(ARG_DEV)
    # A development library links its own library too: each of them whole, once.
    target_link_libraries(${exe} PRIVATE ${ARG_DEV} ${lib} ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    foreach(whole IN ITEMS ${lib} ${ARG_DEV})
      set_property(TARGET ${exe} PROPERTY LINK_LIBRARY_OVERRIDE_${whole} WHOLE_ARCHIVE)
    endforeach()
  else()
    target_link_libraries(${exe} PRIVATE
      "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>" ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  endif()
  gtest_discover_tests(${exe}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    PROPERTIES LABELS ${lib}
    DISCOVERY_TIMEOUT 60)
endfunction()

# _trevik_targets_in(<dir> <out>): every target defined in <dir> and the folders below it (for
# the passes that run once every target is defined: precompiled headers, unity builds).
function(_trevik_targets_in dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _trevik_targets_in(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()
