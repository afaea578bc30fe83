# A target whose sources are not all there is an error, with the list of what is missing,
# rather than a target quietly left out of the build.
function(kestrel_sources_present name)
  set(missing "")
  foreach(src IN LISTS ARGN)
    if(NOT IS_ABSOLUTE "${src}")
      set(src "${CMAKE_CURRENT_SOURCE_DIR}/${src}")
    endif()
    if(NOT EXISTS "${src}")
      list(APPEND missing "${src}")
    endif()
  endforeach()
  if(missing)
    list(JOIN missing "\n  " missing)
    message(FATAL_ERROR "${name}: missing sources:\n  ${missing}")
  endif()
endfunction()

# kestrel_test_folders(OUT SOURCE_DIRS...)
# The test folders to add: under tests/, every folder with a CMakeLists.txt whose parents up to
# tests/ have none (a folder below one that has is that one's to add). Each mirrors a source
# folder; one that mirrors none (a typo, a folder moved without its tests) is an error rather
# than tests that never build.
function(kestrel_test_folders out)
  file(GLOB_RECURSE lists RELATIVE ${PROJECT_SOURCE_DIR}
    ${PROJECT_SOURCE_DIR}/tests/CMakeLists.txt ${PROJECT_SOURCE_DIR}/tests/*/CMakeLists.txt)
  set(dirs "")
  foreach(list IN LISTS lists)
    get_filename_component(dir ${list} DIRECTORY)
    set(parent ${dir})
    set(nested FALSE)
    while(TRUE)
      get_filename_component(parent ${parent} DIRECTORY)
      if(parent STREQUAL "tests" OR parent STREQUAL "")
        break()
      endif()
      if(EXISTS ${PROJECT_SOURCE_DIR}/${parent}/CMakeLists.txt)
        set(nested TRUE)
        break()
      endif()
    endwhile()
    if(nested)
      continue()
    endif()
    string(REGEX REPLACE "^tests/" "" source ${dir})
    if(dir STREQUAL "tests" OR NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${source})
      message(FATAL_ERROR "${list}: tests mirror source folders, and there is no folder ${source}")
    endif()
    set(listed FALSE)
    foreach(top IN LISTS ARGN)
      if(source STREQUAL top OR source MATCHES "^${top}/")
        set(listed TRUE)
      endif()
    endforeach()
    if(NOT listed)
      message(FATAL_ERROR
        "${list}: ${source} is not in KESTREL_SOURCE_DIRS (the top-level CMakeLists.txt)")
    endif()
    list(APPEND dirs ${dir})
  endforeach()
  list(SORT dirs)
  set(${out} ${dirs} PARENT_SCOPE)
endfunction()

# kestrel_library(NAME SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# A static library for one source folder. Headers are included as "folder/File.h" from the
# repository root.
function(kestrel_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  kestrel_sources_present(${name} ${ARG_SOURCES})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# kestrel_test(NAME SOURCES ... [DEPS ...])
# One GoogleTest binary per source folder, registered with CTest under NAME. Tests run with
# their own build folder as the working directory and a private data folder.
function(kestrel_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  kestrel_sources_present(${name} ${ARG_SOURCES})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE KESTREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "KESTREL_CONTENT_DIR=${PROJECT_SOURCE_DIR}/content;KESTREL_DATA_DIR=${CMAKE_BINARY_DIR}/test-data/${name}")
endfunction()

# kestrel_screen_test(NAME SOURCES ... [DEPS ...] [DATA_FOLDER])
# A GoogleTest binary that draws on the desktop front-end: it needs a display, so CTest runs it
# under Xvfb with software OpenGL and no audio device. DATA_FOLDER gives it a private data
# folder in the build tree, as kestrel_test does. Call only when KESTREL_DESKTOP is on.
function(kestrel_screen_test name)
  cmake_parse_arguments(ARG "DATA_FOLDER" "" "SOURCES;DEPS" ${ARGN})
  kestrel_sources_present(${name} ${ARG_SOURCES})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} kestrel_platform_desktop GTest::gtest
    GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE KESTREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  find_program(KESTREL_XVFB_RUN xvfb-run)
  if(NOT KESTREL_XVFB_RUN)
    message(STATUS "${name} not registered: xvfb-run not found")
    return()
  endif()
  add_test(NAME ${name}
    COMMAND ${KESTREL_XVFB_RUN} -a -s "-screen 0 1280x720x24" $<TARGET_FILE:${name}>
            --gtest_brief=1)
  # The GL driver is unloaded before a sanitizer build's leak check, so its allocations show up
  # as leaks of an unknown module; leak checking stays on for every other binary.
  set(env "LIBGL_ALWAYS_SOFTWARE=1;SDL_AUDIODRIVER=dummy;ASAN_OPTIONS=detect_leaks=0")
  if(ARG_DATA_FOLDER)
    list(APPEND env "KESTREL_DATA_DIR=${CMAKE_BINARY_DIR}/test-data/${name}")
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 ENVIRONMENT "${env}")
endfunction()
