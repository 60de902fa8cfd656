# How many compiles and links a Ninja build runs at once, from the memory there is and the linker.
#
# Linking one program of a sanitizer build takes 3 to 5 GB with lld and up to 10 GB with GNU ld
# (the fallback of cmake/Trevik.cmake), and a parallel build runs its links beside its compiles.
# A compile of a unity batch takes 0.5 GB on the median, but the test programs' heaviest batches
# take 2 to 3 GB, in GCC's optimised tree as in clang's sanitizer tree (the eight heaviest 2.1 and
# 2.2 GB each, measured), and they are ready to compile together. So:
#   - a link is counted at 4 GB with lld, 10 GB with GNU ld (the link share CMakeLists.txt hands over);
#   - one link runs per two and a half links' worth of memory, at least one;
#   - the compiles get what the links leave, 2 GB each, at least one;
#   - where one link and one compile do not fit beside each other, compiles and links share one
#     pool of one job: one heavy job at a time.
# The memory is what is available when the tree is configured (each run of the scripts
# configures its trees afresh), not the machine's total, of which other work may hold much.
#
# trevik_job_pools(MEMORY_MIB LINK_MIB LINKS COMPILES SHARED) sets LINKS, COMPILES and SHARED (ON
# or OFF) in the caller. Run as a script it prints them for the numbers it is given:
#   cmake -DMEMORY_MIB=4096 -DLINK_MIB=10240 -P cmake/JobPools.cmake
#   -> links=1 compiles=1 shared=ON
set(TREVIK_COMPILE_MIB 2048)

function(trevik_job_pools memory_mib link_mib out_links out_compiles out_shared)
  if(NOT memory_mib MATCHES "^[0-9]+$" OR NOT link_mib MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "trevik_job_pools: the memory and a link's share are numbers of MiB (not \"${memory_mib}\", \"${link_mib}\")")
  endif()
  math(EXPR links "${memory_mib} * 2 / (${link_mib} * 5)")
  if(links LESS 1)
    set(links 1)
  endif()
  math(EXPR compiles "(${memory_mib} - ${links} * ${link_mib}) / ${TREVIK_COMPILE_MIB}")
  if(compiles LESS 1)
    set(compiles 1)
  endif()
  math(EXPR both "${link_mib} + ${TREVIK_COMPILE_MIB}")
  if(memory_mib LESS both)
    set(shared ON)
  else()
    set(shared OFF)
  endif()
  set(${out_links} ${links} PARENT_SCOPE)
  set(${out_compiles} ${compiles} PARENT_SCOPE)
  set(${out_shared} ${shared} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  trevik_job_pools("${MEMORY_MIB}" "${LINK_MIB}" links compiles shared)
  message("links=${links} compiles=${compiles} shared=${shared}")
endif()
