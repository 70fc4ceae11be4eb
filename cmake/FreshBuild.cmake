# How a build without a compiler cache (a fresh clone, CI) spends less time parsing headers:
#
# - Precompiled headers shared by the whole build: one for the program's libraries and
#   programs (ProgramHeaders.h), one for the tests and their support libraries
#   (TestHeaders.h). Each is made once, by a target of its own, and every other target
#   reuses it.
# - Libraries compile their sources in batches (unity build): a batch parses the headers
#   its sources share once.
#
# Both stay off with a compiler cache: ccache passes over compilations that use a
# precompiled header, and a batch would miss the cache whenever any of its sources changed.
#
# GCC uses a precompiled header only where every definition it was made with is defined
# alike and no definition it tested differs. The owners are made with Qt Core's definitions
# alone (QT_CORE_LIB, QT_NO_DEBUG), which every target has, and the headers test none of
# the definitions that differ (QT_WIDGETS_LIB, QT_TESTCASE_BUILDDIR, ...). -Winvalid-pch
# reports any source that cannot use it.

# The build-system targets defined in `dir` and the folders under it.
function(tavrelo_targets_under dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    tavrelo_targets_under(${subdir} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# tavrelo_fresh_build(<owner> <header> <folders...>)
# Makes `owner`, which precompiles `header`, lets every library and program defined under
# `folders` (relative to the source tree) use it, and builds those libraries in batches.
# The object libraries there are Qt's compiled resources: a single array each, which the
# header would only slow down.
function(tavrelo_fresh_build owner header)
  add_library(${owner} OBJECT ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/Precompiled.cpp)
  set_target_properties(${owner} PROPERTIES AUTOMOC OFF)
  target_link_libraries(${owner} PRIVATE Qt6::Core)
  target_precompile_headers(${owner} PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${header})
  tavrelo_targets_under(${PROJECT_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(source_dir ${target} SOURCE_DIR)
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${source_dir})
    foreach(fresh_folder ${ARGN})
      if(NOT folder MATCHES "^${fresh_folder}(/|$)")
        continue()
      endif()
      if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
        target_precompile_headers(${target} REUSE_FROM ${owner})
      endif()
      if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY)$")
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON)
      endif()
    endforeach()
  endforeach()
endfunction()
