# Precompiled headers: most of a compile unit's text is the same system
# headers (windows.h, DirectShow, the C++ library, GoogleTest), so each kind of
# target shares one precompiled header, built once for that kind's compile
# flags. A target's kind is its KAV_PCH_KIND property: "program" (the default:
# libraries, DLLs and programs at the build type's optimisation), "test"
# (kav_add_test's executables, built with -O1) or "none". Every source still
# includes what it uses, so the build works the same with -DKAV_PCH=OFF.
# Only C++ units take it: resource scripts and C units compile as before.
# Definitions the precompiled headers never look at may differ between the
# targets of a kind (a DLL's <target>_EXPORTS, STRSAFE_NO_DEPRECATE,
# GTEST_HAS_PTHREAD on libraries): GCC checks that, and -Winvalid-pch reports
# any unit that it compiles without the precompiled header.
option(KAV_PCH "Compile the system headers once per kind of target" ON)

# DirectShow's headers one by one: dshow.h would bring windowsx.h (whose
# macros hide members of platform/afx) and strsafe.h (which must follow tchar.h).
set(KAV_PCH_PROGRAM_HEADERS
  <windows.h> <commctrl.h> <strmif.h> <amvideo.h> <control.h> <uuids.h> <evcode.h> <errors.h> <dvdmedia.h>
  <algorithm> <cstdio> <cstdlib> <cstring> <functional> <map> <memory> <new> <string> <vector>)
set(KAV_PCH_TEST_HEADERS ${KAV_PCH_PROGRAM_HEADERS} <gtest/gtest.h>)

# kav_use_pch(): gives every C++ target of the source tree the precompiled
# header of its kind; called once, after all folders are added.
function(kav_use_pch)
  if(NOT KAV_PCH)
    return()
  endif()
  # A target that only holds the precompiled header of a kind, with that
  # kind's flags; the others reuse it.
  set(stub ${CMAKE_BINARY_DIR}/pch/pch_stub.cpp)
  file(CONFIGURE OUTPUT ${stub} CONTENT "// Holds a shared precompiled header.\n")
  foreach(kind program test)
    string(TOUPPER ${kind} KIND)
    add_library(kav_pch_${kind} OBJECT ${stub})
    foreach(header IN LISTS KAV_PCH_${KIND}_HEADERS)
      target_precompile_headers(kav_pch_${kind} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
    endforeach()
  endforeach()
  # The test kind's flags: those of kav_add_test's executables.
  kav_test_compile_settings(kav_pch_test)
  target_link_libraries(kav_pch_test PRIVATE GTest::gtest)

  _kav_targets_below(${CMAKE_SOURCE_DIR} targets)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
       OR t MATCHES "^kav_pch_")
      continue()
    endif()
    get_target_property(kind ${t} KAV_PCH_KIND)
    if(NOT kind)
      set(kind program)
    endif()
    get_target_property(sources ${t} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
    if(kind STREQUAL "none" OR NOT sources)
      continue()
    endif()
    target_precompile_headers(${t} REUSE_FROM kav_pch_${kind})
  endforeach()
endfunction()

function(_kav_targets_below dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _kav_targets_below(${sub} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
