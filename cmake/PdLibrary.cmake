# Every folder of the program is one library, and a library may include only its own folder and
# the folders of the libraries it links (directly or through them). Include paths are written
# from the repository root, so the compiler's search path cannot forbid an include: the check in
# PdIncludeCheck.cmake runs as part of each library's build and fails it on an include of any
# other folder. The tests are no such library: they may use everything.

# pd_add_library(<name> <dir> [DEPS ...] [EXCLUDE ...]): a static library of every .cpp below
# <dir> (an interface library while the folder holds no source yet), linked to DEPS, whose
# includes are checked.
function(pd_add_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ex}")
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${dir})
  pd_layer_folders(allowed ${folder} ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES PD_LAYER_FOLDERS "${allowed}")
  pd_check_includes(${name} ${folder} "${allowed}")
endfunction()

# pd_add_umbrella(<name> DEPS ...): an interface library that stands for its DEPS, e.g. the
# whole engine; whoever links it may include the folders of all of them.
function(pd_add_umbrella name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  pd_layer_folders(allowed "" ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES PD_LAYER_FOLDERS "${allowed}")
endfunction()

# The folders a library of the given folder (may be empty) and dependencies may include. A
# dependency must be defined before the library that uses it.
function(pd_layer_folders out folder)
  set(allowed ${folder})
  foreach(dep IN LISTS ARGN)
    if(TARGET ${dep})
      get_target_property(dep_folders ${dep} PD_LAYER_FOLDERS)
      if(dep_folders)
        list(APPEND allowed ${dep_folders})
      endif()
    elseif(dep MATCHES "^(ostrel|plonks)")
      message(FATAL_ERROR "${dep} is used before it is defined: define the lower library first")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES allowed)
  set(${out} "${allowed}" PARENT_SCOPE)
endfunction()

# pd_check_includes(<target> <folder> <allowed folders>): checks every header and source below
# <folder> whenever one of them changes, before <target> is built; the build fails on an
# include of a project folder that is not allowed, naming the file, the line and the include.
function(pd_check_includes target folder allowed)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${folder}/*.h"
    "${CMAKE_SOURCE_DIR}/${folder}/*.hpp" "${CMAKE_SOURCE_DIR}/${folder}/*.cpp")
  string(REPLACE ";" "," allowed_arg "${allowed}")
  set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}.includes-checked")
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DTARGET=${target} -DROOT=${CMAKE_SOURCE_DIR} -DFOLDER=${folder}
      -DALLOWED=${allowed_arg} -DSTAMP=${stamp} -P ${PD_INCLUDE_CHECK}
    DEPENDS ${files} ${PD_INCLUDE_CHECK}
    COMMENT "Checking the includes of ${folder}"
    VERBATIM)
  add_custom_target(${target}_includes ALL DEPENDS ${stamp})
  add_dependencies(${target} ${target}_includes)
endfunction()

set(PD_INCLUDE_CHECK "${CMAKE_CURRENT_LIST_DIR}/PdIncludeCheck.cmake")
