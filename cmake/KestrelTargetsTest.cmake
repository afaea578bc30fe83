# Checks the configure-time rules of KestrelTargets.cmake on small trees: which test folders
# are found, and that a test folder mirroring no source folder or a missing source stops the
# configure with a message naming it. Run: cmake -P cmake/KestrelTargetsTest.cmake
#
# With CASE set, runs that one case in this process (a FATAL_ERROR ends it); without, makes the
# trees and runs every case in a child process of its own.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/KestrelTargets.cmake)

function(touch root)
  foreach(file IN LISTS ARGN)
    get_filename_component(dir ${root}/${file} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(TOUCH ${root}/${file})
  endforeach()
endfunction()

if(DEFINED CASE)
  set(PROJECT_SOURCE_DIR ${TREE})
  set(CMAKE_CURRENT_SOURCE_DIR ${TREE})
  if(CASE STREQUAL "folders")
    kestrel_test_folders(found platform/base platform/ui combat apps)
    message("FOUND=${found}")
  elseif(CASE STREQUAL "sources")
    set(CMAKE_CURRENT_SOURCE_DIR ${TREE}/combat)
    kestrel_sources_present(kestrel_combat Present.cpp Absent.cpp)
    message("FOUND=all present")
  endif()
  return()
endif()

set(root ${CMAKE_CURRENT_BINARY_DIR}/kestrel-targets-test)
file(REMOVE_RECURSE ${root})
set(sources platform/base/A.cpp platform/ui/B.cpp combat/C.cpp apps/game/D.cpp combat/Present.cpp)
# Found: a plain mirror, a platform module, a folder below a listed one with no CMakeLists.txt
# between it and tests/. Not found: a folder under one that has a CMakeLists.txt (its parent
# decides, as an option may), and tests/CMakeLists.txt itself is no test folder.
touch(${root}/good ${sources} tests/combat/CMakeLists.txt tests/combat/fuzz/CMakeLists.txt
  tests/platform/ui/CMakeLists.txt tests/apps/game/CMakeLists.txt tests/combat/Helper.h)
touch(${root}/typo ${sources} tests/combta/CMakeLists.txt)
touch(${root}/unlisted ${sources} menus/E.cpp tests/menus/CMakeLists.txt)
touch(${root}/missing ${sources})

set(failures 0)
function(expect case tree want)
  execute_process(COMMAND ${CMAKE_COMMAND} -DCASE=${case} -DTREE=${root}/${tree}
    -P ${CMAKE_CURRENT_LIST_FILE} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REPLACE "\n" " " text "${out}${err}")
  string(REGEX REPLACE " +" " " text "${text}")
  string(FIND "${text}" "${want}" at)
  if(at EQUAL -1)
    message("FAIL ${tree}: wanted \"${want}\" (status ${status}): ${text}")
    math(EXPR f "${failures} + 1")
    set(failures ${f} PARENT_SCOPE)
  else()
    message("ok   ${tree}")
  endif()
endfunction()

expect(folders good "FOUND=tests/apps/game;tests/combat;tests/platform/ui")
expect(folders typo "tests/combta/CMakeLists.txt: tests mirror source folders, and there is no folder combta")
expect(folders unlisted "tests/menus/CMakeLists.txt: menus is not in KESTREL_SOURCE_DIRS")
# Only the absent one is named, by its full path.
expect(sources missing "kestrel_combat: missing sources: ${root}/missing/combat/Absent.cpp Call")
file(REMOVE_RECURSE ${root})
if(failures GREATER 0)
  message(FATAL_ERROR "KestrelTargetsTest: ${failures} failure(s)")
endif()
message("KestrelTargetsTest: all passed")
