# The layers are libraries: pt_core <- pt_engine <- pt_game <- pt_app <- patrol-town. Each one
# sees only its own headers and those of the layers below it, so an include that points up the
# stack fails to build.
#
# Nothing registers itself when a layer is loaded: each layer's install adds its component types
# and loaders to the runtime. So the layers link as ordinary libraries, static or shared, and a
# program may leave out whatever it names nothing of.
if(PT_STATIC)
  set(PT_LAYER_TYPE STATIC)
else()
  set(PT_LAYER_TYPE SHARED)
endif()

set(PT_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/include)

# pt_headers(TARGET FOLDER...): TARGET's public include directory shows exactly these source
# folders (paths from the repository root), through symlinks under build/include/TARGET.
function(pt_headers target)
  set(_root ${PT_INCLUDE_ROOT}/${target})
  set(_wanted)
  foreach(folder ${ARGN})
    get_filename_component(_parent ${_root}/${folder} DIRECTORY)
    # A folder once shown whole is a link into the sources: links made through it would
    # overwrite the source files they point at. One once shown in parts is a folder of links.
    set(_up ${_parent})
    while(NOT _up STREQUAL _root)
      if(IS_SYMLINK ${_up})
        file(REMOVE ${_up})
      endif()
      get_filename_component(_up ${_up} DIRECTORY)
    endwhile()
    if(IS_DIRECTORY ${_root}/${folder} AND NOT IS_SYMLINK ${_root}/${folder})
      file(REMOVE_RECURSE ${_root}/${folder})
    endif()
    file(MAKE_DIRECTORY ${_parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${_root}/${folder} SYMBOLIC)
    list(APPEND _wanted ${_root}/${folder})
  endforeach()
  # A folder that moved away must not stay visible through its old link.
  file(GLOB_RECURSE _links LIST_DIRECTORIES true ${_root}/*)
  foreach(link ${_links})
    if(IS_SYMLINK ${link} AND NOT link IN_LIST _wanted)
      file(REMOVE ${link})
    endif()
  endforeach()
  get_target_property(_type ${target} TYPE)
  if(_type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${_root})
  else()
    target_include_directories(${target} PUBLIC ${_root})
  endif()
endfunction()

# pt_layer(NAME FOLDER...): one layer library from every .cpp below the folders, exposing them.
function(pt_layer name)
  set(_sources)
  foreach(folder ${ARGN})
    file(GLOB_RECURSE _found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND _sources ${_found})
  endforeach()
  if(NOT _sources)
    # Headers only still make a library to link against.
    file(WRITE ${CMAKE_BINARY_DIR}/${name}_empty.cpp "")
    set(_sources ${CMAKE_BINARY_DIR}/${name}_empty.cpp)
  endif()
  add_library(${name} ${PT_LAYER_TYPE} ${_sources})
  pt_headers(${name} ${ARGN})
endfunction()

# pt_subfolders(OUT PARENT EXCEPT...): the folders directly below PARENT, as paths from the
# repository root, but for the ones named. A new folder reconfigures the build by itself.
function(pt_subfolders out parent)
  file(GLOB _entries LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${parent}/*)
  set(_folders)
  foreach(entry ${_entries})
    get_filename_component(_name ${entry} NAME)
    if(IS_DIRECTORY ${entry} AND NOT _name IN_LIST ARGN)
      list(APPEND _folders ${parent}/${_name})
    endif()
  endforeach()
  set(${out} ${_folders} PARENT_SCOPE)
endfunction()

# pt_test_folder(folder LIB lib): one test program per folder of tests/.
function(pt_test_folder folder lib)
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT _sources)
    return()
  endif()
  string(REPLACE "/" "_" _name "test_${folder}")
  add_executable(${_name} ${_sources})
  target_link_libraries(${_name} PRIVATE pt_testing ${lib} GTest::gtest GTest::gmock
                                          GTest::gtest_main)
  # Tests name the repository's files from its root, where ctest runs them: no clone's own path
  # enters a compiled test, so a fresh clone compiles them from ccache.
  target_compile_definitions(${_name} PRIVATE PT_SOURCE_DIR=".")
  gtest_discover_tests(${_name} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "PT_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
