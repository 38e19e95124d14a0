# cmake -DSOURCE_DIR=DIR -DORDER=folder,folder,... -P ScanGameFolders.cmake
# The game's folders point one way. ORDER lists them bottom first; a file of game/ may include
# the engine, its own folder and the folders before its own, never one after it nor one the
# order leaves out. All of game/ is one include root, so the compiler cannot tell; this reads
# the includes instead.
string(REPLACE "," ";" order "${ORDER}")
# Quotes or angle brackets: the game's include root serves both.
set(include "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">]")
set(faults)

# The folder of a path from the repository root below game/, or empty for any other path.
function(game_folder path out)
  if(path MATCHES "^game/([^/]+)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  elseif(path MATCHES "^game/")
    set(${out} "(game/ itself)" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE files ${SOURCE_DIR}/game/*.h ${SOURCE_DIR}/game/*.cpp)
foreach(file ${files})
  file(RELATIVE_PATH relative ${SOURCE_DIR} ${file})
  game_folder(${relative} own)
  list(FIND order "${own}" own_rank)
  if(own_rank LESS 0)
    list(APPEND faults "${relative}: its folder ${own} is not in the game's order")
    continue()
  endif()
  get_filename_component(dir ${file} DIRECTORY)
  file(STRINGS ${file} lines REGEX "${include}")
  foreach(line ${lines})
    string(REGEX MATCH "${include}" _ "${line}")
    set(target "${CMAKE_MATCH_1}")
    # A quoted include is looked up beside the file first, so "../economy/X.h" counts too.
    if(NOT target MATCHES "^(engine|game)/" AND EXISTS ${dir}/${target})
      get_filename_component(resolved ${dir}/${target} ABSOLUTE)
      file(RELATIVE_PATH target ${SOURCE_DIR} ${resolved})
    endif()
    game_folder("${target}" reached)
    if(NOT reached)
      continue()
    endif()
    list(FIND order "${reached}" reached_rank)
    string(STRIP "${line}" line)
    if(reached_rank LESS 0)
      list(APPEND faults "${relative}: ${line} reaches ${reached}, which is not in the game's order")
    elseif(reached_rank GREATER own_rank)
      list(APPEND faults "${relative}: ${line} reaches ${reached}, which sits above ${own}")
    endif()
  endforeach()
endforeach()

if(faults)
  # Indented, so that CMake prints each fault on one line instead of wrapping it.
  list(JOIN faults "\n " text)
  message(FATAL_ERROR "game folders including upward or outside the order:\n ${text}")
endif()
