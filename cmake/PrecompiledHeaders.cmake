# Precompiled headers for every C++ library and program of the build.
#
# What nearly every file includes is compiled once per build tree: the standard library and glm
# for everything, the JSON library for the libraries listed below (most of their files read or
# write JSON), GoogleTest and the JSON library for the test programs. A precompiled header only
# serves compiles with the options it was made with, so there is one per kind of target, each
# made by a small target of its own that the others reuse: libraries are position-independent
# code, programs position-independent executables, and a test program's compiles carry
# GoogleTest's definitions. A header that cannot be used is an error, not a quietly slow build.
# CMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without them (every file must still include what it
# uses).
#
# trevik_precompile_headers() runs once, after every target is defined.

set(TREVIK_PCH_STANDARD
  <algorithm> <any> <array> <atomic> <charconv> <chrono> <cmath> <concepts> <condition_variable>
  <coroutine> <cstddef> <cstdint> <cstdlib> <cstring> <deque> <exception> <filesystem> <fstream>
  <functional> <initializer_list> <limits> <map> <memory> <mutex> <new> <optional> <set> <span>
  <sstream> <stdexcept> <string> <string_view> <thread> <tuple> <type_traits> <typeindex>
  <typeinfo> <unordered_map> <unordered_set> <utility> <variant> <vector>
  <glm/glm.hpp> <glm/gtc/quaternion.hpp>)
set(TREVIK_PCH_JSON <nlohmann/json.hpp>)
set(TREVIK_PCH_TESTS <gtest/gtest.h>)

# The libraries whose files mostly read or write JSON.
set(TREVIK_PCH_JSON_LIBRARIES
  engine_anim engine_canvas engine_render
  avatar
  shooter_battle shooter_live shooter_live_devsdk shooter_ui
  ludo_toolkit ludo_shell ludo_room
  betting_a_common betting_a_dice betting_a_roulette betting_a_teenpatti
  betting_b_common betting_b_greedy betting_b_horse betting_b_phoenix)

# The target that makes the precompiled header of one kind.
function(_trevik_pch_maker kind)
  set(maker trevik_pch_${kind})
  add_library(${maker} OBJECT ${PROJECT_SOURCE_DIR}/cmake/PrecompiledHeader.cpp)
  target_compile_options(${maker} PRIVATE ${TREVIK_WARNINGS})
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # Without its time stamp the header is the same for the same input, which ccache needs.
    target_compile_options(${maker} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
  if(kind MATCHES "^(program|tests)$")
    # Compiled as the objects of a program are.
    set_target_properties(${maker} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(${maker} PRIVATE -fPIE)
  endif()
  set(headers ${TREVIK_PCH_STANDARD})
  if(kind STREQUAL "library_json")
    list(APPEND headers ${TREVIK_PCH_JSON})
  elseif(kind STREQUAL "tests")
    list(APPEND headers ${TREVIK_PCH_JSON} ${TREVIK_PCH_TESTS})
    target_link_libraries(${maker} PRIVATE GTest::gtest)
  endif()
  target_precompile_headers(${maker} PRIVATE ${headers})
endfunction()

function(trevik_precompile_headers)
  if(CMAKE_DISABLE_PRECOMPILE_HEADERS)
    return()
  endif()
  # GCC 12 with a precompiled header reports the optimiser's warnings inside the standard
  # headers (array bounds and overflows of string copies it cannot rule out) that it keeps quiet
  # without one; its optimised trees, where those passes run, build without.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_BUILD_TYPE MATCHES "^(RelWithDebInfo|Release|MinSizeRel)$")
    return()
  endif()
  _trevik_targets_in(${PROJECT_SOURCE_DIR} targets)
  set(made)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$" OR target MATCHES "^trevik_pch_")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.(cpp|cc)$")
    if(NOT sources)
      continue()
    endif()

    if(type STREQUAL "EXECUTABLE")
      get_target_property(links ${target} LINK_LIBRARIES)
      if(links MATCHES "GTest::")
        set(kind tests)
      else()
        set(kind program)
      endif()
    elseif(target IN_LIST TREVIK_PCH_JSON_LIBRARIES)
      set(kind library_json)
    else()
      set(kind library)
    endif()
    if(NOT kind IN_LIST made)
      _trevik_pch_maker(${kind})
      list(APPEND made ${kind})
    endif()
    target_precompile_headers(${target} REUSE_FROM trevik_pch_${kind})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Werror=invalid-pch)
    endif()
  endforeach()
endfunction()
