# The engine and the game are shared libraries: component types register themselves from
# static initialisers, and a shared library keeps every one of them (a static archive would
# drop the object files nothing names).
add_link_options(-Wl,--no-as-needed)

# pt_library(NAME ROOT): one library from every .cpp in the folders below ROOT.
function(pt_library name root)
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${root}/*.cpp)
  if(NOT _sources)
    # A folder with headers only still makes a library to link against.
    file(WRITE ${CMAKE_BINARY_DIR}/${name}_empty.cpp "")
    set(_sources ${CMAKE_BINARY_DIR}/${name}_empty.cpp)
  endif()
  add_library(${name} SHARED ${_sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()

# pt_test_folder(folder LIB lib): one test program per folder of tests/.
function(pt_test_folder folder lib)
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT _sources)
    return()
  endif()
  string(REPLACE "/" "_" _name "test_${folder}")
  add_executable(${_name} ${_sources})
  target_link_libraries(${_name} PRIVATE ${lib} pt_testing GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${_name} PRIVATE PT_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${_name} WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "PT_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
