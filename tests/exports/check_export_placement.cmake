# Every exported function is defined in an *_exports.cpp file of its area and
# declared in a public header; the mark that exports a function appears in no
# other source file, so an export can never slip past its exception guard.
# Run with -DSOURCE_DIR=<repository root>.
cmake_minimum_required(VERSION 3.25)

set(mark "ZET_EXPORT")
set(public_headers
    zetutil/include/zet_call.h
    zetutil/include/zetutil.h
    movramake/include/movramake.h)

# Build folders and hidden folders hold no sources of ours.
file(GLOB top_entries LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*)
set(sources "")
foreach(entry IN LISTS top_entries)
  if(entry MATCHES "^(build|\\.)" OR NOT IS_DIRECTORY ${SOURCE_DIR}/${entry})
    continue()
  endif()
  file(GLOB_RECURSE found RELATIVE ${SOURCE_DIR}
       ${SOURCE_DIR}/${entry}/*.c ${SOURCE_DIR}/${entry}/*.cc ${SOURCE_DIR}/${entry}/*.cpp
       ${SOURCE_DIR}/${entry}/*.h ${SOURCE_DIR}/${entry}/*.hpp)
  list(APPEND sources ${found})
endforeach()
list(LENGTH sources source_count)
if(source_count EQUAL 0)
  message(FATAL_ERROR "no sources found under ${SOURCE_DIR}")
endif()

set(misplaced "")
foreach(source IN LISTS sources)
  if(source MATCHES "_exports\\.cpp$" OR source IN_LIST public_headers)
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} hits REGEX "${mark}")
  if(hits)
    list(APPEND misplaced ${source})
  endif()
endforeach()
if(misplaced)
  list(JOIN misplaced "\n  " listing)
  message(FATAL_ERROR "${mark} outside the *_exports.cpp files and the public headers:\n  ${listing}")
endif()
message(STATUS "${source_count} sources: exports only in *_exports.cpp files and the public headers")
