# cmake -DSOURCE_DIR=DIR -P ScanSystemHeaders.cmake
# GL and EGL belong to app/, SQLite to the engine; their headers sit in /usr/include, where
# every layer's compiler finds them, so this reads the includes instead. Our headers include
# JSON's forward header at most: the full one is 130 k lines in every file that includes them.
set(include "^[ \t]*#[ \t]*include[ \t]*<")
set(faults)

# scan(REGEX GLOB...): each line of the files matching a GLOB that matches REGEX is a fault.
function(scan regex)
  file(GLOB_RECURSE files ${ARGN})
  foreach(file ${files})
    file(STRINGS ${file} hits REGEX "${regex}")
    foreach(hit ${hits})
      file(RELATIVE_PATH relative ${SOURCE_DIR} ${file})
      list(APPEND faults "${relative}: ${hit}")
    endforeach()
  endforeach()
  set(faults ${faults} PARENT_SCOPE)
endfunction()

scan("${include}(GL|GLES[0-9]*|EGL|KHR)/" ${SOURCE_DIR}/engine/*.h ${SOURCE_DIR}/engine/*.cpp)
scan("${include}((GL|GLES[0-9]*|EGL|KHR)/|sqlite3\\.h)" ${SOURCE_DIR}/game/*.h
     ${SOURCE_DIR}/game/*.cpp)
scan("${include}nlohmann/json\\.hpp>" ${SOURCE_DIR}/engine/*.h ${SOURCE_DIR}/game/*.h
     ${SOURCE_DIR}/app/*.h)
if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "library headers outside their layer, or the full JSON header in ours:\n${text}")
endif()
