# The web build (scripts/web.sh): emscripten's own platform, the libraries built from Debian's
# sources into PT_WEB_LIBS, and what emscripten 3.1.6's C++ library lacks.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PT_WEB_LIBS)
if(NOT PT_WEB_LIBS)
  message(FATAL_ERROR "PT_WEB_LIBS names no folder: scripts/web.sh builds the web libraries")
endif()
find_program(PT_EM_CONFIG em-config REQUIRED)
execute_process(COMMAND ${PT_EM_CONFIG} EMSCRIPTEN_ROOT OUTPUT_VARIABLE _em_root
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
include(${_em_root}/cmake/Modules/Platform/Emscripten.cmake)

# Ours first: emscripten's own folder names an SDL2 package that would download its port.
list(PREPEND CMAKE_FIND_ROOT_PATH ${PT_WEB_LIBS})
set(ENV{PKG_CONFIG_LIBDIR} ${PT_WEB_LIBS}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# Exceptions as wasm instructions: the content loader's errors are caught and reported, and a
# broken file ends in our error line rather than an abort code. <coroutine> comes from our shim.
# The wasm features every current browser and node 18 have: float-to-int conversions without
# range checks around each, memcpy/memset as single instructions, one-instruction sign extension.
set(CMAKE_CXX_FLAGS_INIT
    "-fwasm-exceptions -mnontrapping-fptoint -mbulk-memory -msign-ext -isystem ${CMAKE_CURRENT_LIST_DIR}/emscripten/include -Wno-deprecated-experimental-coroutine")
set(CMAKE_C_FLAGS_INIT "-fwasm-exceptions -mnontrapping-fptoint -mbulk-memory -msign-ext")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fwasm-exceptions -mnontrapping-fptoint -mbulk-memory -msign-ext")
