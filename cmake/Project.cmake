# Shared build settings and helpers of all folders.

set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
# compile_commands.json: the include folders of every unit, which the layer
# check (cmake/check_platform_includes.py) resolves includes with.
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "" FORCE)
endif()

# A compiler cache, where the machine has one, shares compiled units between
# build trees (CI starts without one and builds everything).
# Units that use a precompiled header are cached too: the precompiled header
# is hashed by its content, so its own defines and times and the build times
# of the included files need not match (without this, ccache would compile
# every such unit anew).
find_program(KAV_CCACHE ccache)
if(KAV_CCACHE)
  set(_kav_ccache ${CMAKE_COMMAND} -E env
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${KAV_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${_kav_ccache})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${_kav_ccache})
endif()

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)

# Cross-built third-party libraries (cmake/install-deps.sh).
set(KAV_DEPS_PREFIX ${CMAKE_BINARY_DIR}/deps/mingw CACHE PATH "MinGW builds of libjpeg and GoogleTest")
list(APPEND CMAKE_FIND_ROOT_PATH ${KAV_DEPS_PREFIX})
list(APPEND CMAKE_PREFIX_PATH ${KAV_DEPS_PREFIX})

# The program's narrow texts are code page 936, as its files and windows are.
add_compile_options(
  $<$<COMPILE_LANGUAGE:C,CXX>:-finput-charset=UTF-8>
  $<$<COMPILE_LANGUAGE:C,CXX>:-fexec-charset=CP936>
  $<$<COMPILE_LANGUAGE:C,CXX>:-Wall>
  $<$<COMPILE_LANGUAGE:C,CXX>:-Wextra>
  $<$<COMPILE_LANGUAGE:C,CXX>:-Wno-unused-parameter>
  $<$<COMPILE_LANGUAGE:C,CXX>:-Wno-missing-field-initializers>
  $<$<COMPILE_LANGUAGE:C,CXX>:-Wno-cast-function-type>)
# NO_DSHOW_STRSAFE: <dshow.h> leaves <strsafe.h> (and its renaming of the C
# string functions) to the units that include it themselves.
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 _WIN32_IE=0x0800 NOMINMAX
                        STRICT __USE_MINGW_ANSI_STDIO=1 NO_DSHOW_STRSAFE)
set(CMAKE_RC_FLAGS "${CMAKE_RC_FLAGS} -c 65001")
# Binaries carry their runtime: no MinGW DLLs beside them.
add_link_options(-static -static-libgcc -static-libstdc++)

# Every test runs under Wine in a session of its own (a copy of the ready
# prefix and its own X display), so test executables run side by side.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_SOURCE_DIR}/cmake/wine-session.sh ${CMAKE_SOURCE_DIR}/cmake/wine-run.sh)

find_package(GTest CONFIG REQUIRED)
find_package(JPEG REQUIRED)

# FFmpeg's MPEG encoders and program-stream muxers, its scaler and resampler,
# static (cmake/install-deps.sh); linked by stand-ins only.
set(_kav_ffmpeg_libs)
foreach(_lib avformat avcodec swscale swresample avutil)
  find_library(KAV_FFMPEG_${_lib} NAMES lib${_lib}.a PATHS ${KAV_DEPS_PREFIX}/lib NO_DEFAULT_PATH REQUIRED)
  list(APPEND _kav_ffmpeg_libs ${KAV_FFMPEG_${_lib}})
endforeach()
add_library(FFmpeg::Encoders INTERFACE IMPORTED)
set_target_properties(FFmpeg::Encoders PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${KAV_DEPS_PREFIX}/include
  INTERFACE_LINK_LIBRARIES "${_kav_ffmpeg_libs};bcrypt;ole32;user32")

# Turns a Unix path into the Z: drive path Wine shows for it.
function(kav_wine_path out unix_path)
  string(REPLACE "/" "\\" p "${unix_path}")
  set(${out} "Z:${p}" PARENT_SCOPE)
endfunction()

# Library stand-ins of the outside libraries the programs load from their
# own folder by full path (the scheduling, burner, authoring, MPEG-4
# settings and MPEG editing libraries): built beside the programs and test
# programs in bin/; a copy of the program gets them copied beside it
# (app/tests/e2e/ProgramCopy.cpp). Never shipped. WINEPATH names the folder
# as well, for the few programs that link one of them.
set(KAV_STANDIN_LIBS_DIR ${CMAKE_BINARY_DIR}/bin)
kav_wine_path(KAV_STANDIN_LIBS_WINEPATH ${KAV_STANDIN_LIBS_DIR})

# kav_add_import_library(name DEF file.def): an interface target that links
# the import library dlltool makes from the .def of an outside DLL's exports.
# The program links it and loads the DLL at start (on a user's machine the
# real library, in tests its stand-in).
function(kav_add_import_library name)
  cmake_parse_arguments(I "" "DEF" "" ${ARGN})
  get_filename_component(base ${I_DEF} NAME_WE)
  set(lib ${CMAKE_CURRENT_BINARY_DIR}/lib${base}.dll.a)
  add_custom_command(OUTPUT ${lib} COMMAND ${CMAKE_DLLTOOL} -d ${I_DEF} -l ${lib} DEPENDS ${I_DEF} VERBATIM)
  add_custom_target(${name}_implib DEPENDS ${lib})
  add_library(${name} INTERFACE)
  add_dependencies(${name} ${name}_implib)
  target_link_libraries(${name} INTERFACE ${lib})
endfunction()

# A test's own code waits on Wine far more than it computes: it is built
# for a short build (GoogleTest's macros cost most at -O3), the code under
# test keeps the release build's optimisation.
function(kav_test_compile_settings target)
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-O1>)
endfunction()

# kav_add_test(name SOURCES ... [LIBS ...] [TIMEOUT s] [LIVE_VIDEO] [SCREENSHOTS] [FIXTURES ...] [ENV k=v ...]
#              [WRAPPER command ...])
# EXECUTABLE target instead of SOURCES and LIBS: another entry (its own ARGS)
# running the test program an earlier call built.
# One GoogleTest executable, run under Wine by ctest in a session of its own.
# WRAPPER (with SCREENSHOTS): a command inside the session that prepares it
# and runs the rest of the command line (the session's WINEPREFIX is set).
# LIVE_VIDEO: the test streams live video in real time, so that it needs about
# a processor to itself: kav_live_video_test() below.
# SCREENSHOTS: run by cmake/gui_shot.py, so kavtest::TakeScreenshot keeps
# pictures of the session's display in build/artifacts.
function(kav_add_test name)
  cmake_parse_arguments(T "SCREENSHOTS;LIVE_VIDEO" "TIMEOUT;EXECUTABLE" "SOURCES;LIBS;FIXTURES;ENV;ARGS;WRAPPER" ${ARGN})
  if(T_EXECUTABLE)
    set(exe ${T_EXECUTABLE})
  else()
    set(exe ${name})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} kav_gtest_main kav_testing)
    kav_test_compile_settings(${name})
    set_target_properties(${name} PROPERTIES KAV_PCH_KIND test)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  if(T_SCREENSHOTS)
    add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/cmake/wine-session.sh ${T_WRAPPER} ${CMAKE_SOURCE_DIR}/cmake/gui_shot.py
             --artifacts ${CMAKE_BINARY_DIR}/artifacts -- $<TARGET_FILE:${exe}> ${T_ARGS})
  else()
    add_test(NAME ${name} COMMAND ${exe} ${T_ARGS})
  endif()
  # KAV_TEST_TIMEOUT_S: the test's watchdog (platform/testing/Watchdog.h)
  # ends a hung run with its stacks before ctest's timeout would.
  set(env KAV_TEST_NAME=${name} KAV_TEST_TIMEOUT_S=${T_TIMEOUT} ${T_ENV})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS wine ENVIRONMENT "${env}")
  if(T_LIVE_VIDEO)
    kav_live_video_test(${name})
  endif()
  if(T_FIXTURES)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "${T_FIXTURES}")
  endif()
endfunction()

# Live-video tests each take a slot of the "live" resource, of which test.sh
# gives ctest three for two processors (beside two tests a processor in
# all): on a machine of two, three of them run at a time with a light test
# beside them. Each runs in a session of its own (its own prefix copy and display,
# its own outputs folder), so they do not disturb each other; a busy machine
# only slows them. They run first. They ask for one processor slot only: a test that needs two
# free slots at once waits while light tests come and go, until none is left,
# and the live tests then run one after another on a half-idle machine.
# Each is also a setup of the fixture kav_live_tests, which
# live_sessions_check requires: that check runs after all of them, and ctest,
# which orders tests by their depth among fixtures before their cost, then
# starts every live test ahead of the light ones, the longest first by the
# times of cmake/test-durations.txt (a live test no check follows would
# otherwise wait until the end; a COST of their own would hide those times).
function(kav_live_video_test name)
  set_tests_properties(${name} PROPERTIES RESOURCE_GROUPS live:1)
  # At the end of the folder: its own FIXTURES_SETUP may be set after this.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL set_property TEST ${name} APPEND PROPERTY FIXTURES_SETUP kav_live_tests)")
  set_property(GLOBAL APPEND PROPERTY KAV_LIVE_TESTS ${name})
endfunction()

# After the live tests: none left its Wine session behind (the session's
# folder goes with its wineserver and display when the test ends).
function(kav_add_live_sessions_check)
  get_property(names GLOBAL PROPERTY KAV_LIVE_TESTS)
  add_test(NAME live_sessions_check
           COMMAND ${CMAKE_SOURCE_DIR}/cmake/tests/check_sessions_left.sh ${CMAKE_BINARY_DIR}/wine/sessions ${names})
  set_tests_properties(live_sessions_check PROPERTIES FIXTURES_REQUIRED kav_live_tests LABELS linux TIMEOUT 60)
endfunction()

# Tests whose executables make a video list in their own process share its
# thumbnail cache, the folder "Vesk_Image_Tmp" beside the executable: build/bin
# for all of them. A list empties that folder when it shows a folder and when
# it goes, so two such tests at once take each other's thumbnails away.
function(kav_shares_thumbnail_cache)
  set_tests_properties(${ARGN} PROPERTIES RESOURCE_LOCK kav_thumbnail_cache)
endfunction()

# COM servers to register in the test prefix (cmake/wine-prefix.sh reads the list).
set_property(GLOBAL PROPERTY KAV_REGISTER_FILES "")
function(kav_register_in_prefix target)
  set_property(GLOBAL APPEND PROPERTY KAV_REGISTER_FILES "$<TARGET_FILE:${target}>")
endfunction()

# kav_add_gui_shot(name TARGET t PNG file.png [EXPECT "x,y,RRGGBB" ...] [ARGS ...])
# Runs a GUI program, keeps its screenshot under build/artifacts and checks pixels.
function(kav_add_gui_shot name)
  cmake_parse_arguments(S "" "TARGET;PNG" "EXPECT;ARGS" ${ARGN})
  set(cmd ${CMAKE_SOURCE_DIR}/cmake/wine-session.sh ${CMAKE_SOURCE_DIR}/cmake/gui_shot.py --png ${CMAKE_BINARY_DIR}/artifacts/${S_PNG})
  foreach(e IN LISTS S_EXPECT)
    list(APPEND cmd --expect ${e})
  endforeach()
  add_test(NAME ${name} COMMAND ${cmd} -- $<TARGET_FILE:${S_TARGET}> ${S_ARGS})
  set_tests_properties(${name} PROPERTIES TIMEOUT 180 LABELS gui ENVIRONMENT KAV_TEST_NAME=${name})
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/AddSubfolders.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Pch.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Unity.cmake)
