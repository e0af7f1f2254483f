# Unity build: each target compiles its units in batches, one compiler run per
# batch, so the batch shares the instantiations of the C++ library, COM and
# GoogleTest templates and the loading of the precompiled header. Measured on
# two processors it takes about half the processor time of a unit-by-unit
# build. -DKAV_UNITY_BUILD=OFF builds unit by unit (handy while editing one
# file: a batch recompiles with any of its files).
#
# Units of one batch share a namespace: names at file scope (also in anonymous
# namespaces and static ones) must differ between the files of a target.
option(KAV_UNITY_BUILD "Compile each target's units in batches" ON)
set(CMAKE_UNITY_BUILD ${KAV_UNITY_BUILD})
set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
if(KAV_UNITY_BUILD)
  # A batch includes its units, so GCC takes their classes for a header's and
  # warns of every TEST_F class whose fixture lies in an anonymous namespace,
  # as it would of a class that several units could see. Each unit's classes
  # are still its own.
  add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-Wno-subobject-linkage>)
endif()

# <dshow.h> brings <windowsx.h>, whose function-like macros have the names of
# framework members (CWnd::SubclassWindow, CRgn::CopyRgn): a unit that
# includes it must not hand them to the next unit of its batch.
set(_kav_unity_after [=[
#undef SubclassWindow
#undef CopyRgn
]=])

# kav_use_unity_build(): applies the above to every target of the source tree
# and compiles alone each unit that defines GUIDs through <initguid.h> (the
# GUID headers it includes may already have been read, without the
# definitions, by an earlier unit of the batch); called once, after all
# folders are added.
function(kav_use_unity_build)
  if(NOT KAV_UNITY_BUILD)
    return()
  endif()
  _kav_targets_below(${CMAKE_SOURCE_DIR} targets)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      set_target_properties(${t} PROPERTIES UNITY_BUILD_CODE_AFTER_INCLUDE "${_kav_unity_after}")
      get_target_property(dir ${t} SOURCE_DIR)
      get_target_property(sources ${t} SOURCES)
      foreach(src IN LISTS sources)
        if(NOT src MATCHES "\\.(cpp|c)$" OR src MATCHES "^\\$<")
          continue()
        endif()
        cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${dir} OUTPUT_VARIABLE path)
        if(NOT EXISTS ${path})
          continue()
        endif()
        file(STRINGS ${path} defines_guids REGEX "^#include <initguid.h>")
        if(defines_guids)
          set_source_files_properties(${path} TARGET_DIRECTORY ${t} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
      endforeach()
    endif()
  endforeach()
endfunction()
