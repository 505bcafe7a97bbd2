# The browser build (WebAssembly, Emscripten): scripts/web.sh configures it with emcmake and
# -DCALLSIM_WEB_LIBS=<folder of the libraries it built>. The same sources as the desktop player, over the
# libraries built for the browser, linked as archive paths (Emscripten's own ports would download theirs).
# Left out: the package tooling (it needs a local file system and libzip) and the tests and benchmarks.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

set(CALLSIM_WEB_LIBS "" CACHE PATH "Folder with include/ and lib/ of the libraries built by scripts/web.sh")
if(NOT IS_DIRECTORY "${CALLSIM_WEB_LIBS}/lib")
  message(FATAL_ERROR "CALLSIM_WEB_LIBS must name the libraries scripts/web.sh built (got '${CALLSIM_WEB_LIBS}')")
endif()

# Threads (the video decoder's worker, audio decoding off the main thread) need shared memory, so the page is
# served cross-origin isolated. Symmetric transfer between coroutines needs wasm tail calls.
set(web_flags -pthread -fexceptions -mtail-call)
add_compile_options(${web_flags} -Wall -Wextra -Wpedantic
  # The compiler finds the coroutine types through the compat header's std names; it still says where.
  -Wno-deprecated-experimental-coroutine
  # Floating-point to_chars and from_chars, which its libc++ lacks.
  "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include ${CMAKE_SOURCE_DIR}/engine/backend/web/compat/charconv_float.h>")
if(CALLSIM_WERROR)
  add_compile_options(-Werror)
endif()
add_link_options(${web_flags})

set(web_lib ${CALLSIM_WEB_LIBS}/lib)
add_library(callsim_web_deps INTERFACE)
# The compat folder gives Emscripten's libc++ the <coroutine> header it lacks.
target_include_directories(callsim_web_deps SYSTEM INTERFACE ${CMAKE_SOURCE_DIR}/engine/backend/web/compat
  ${CALLSIM_WEB_LIBS}/include ${CALLSIM_WEB_LIBS}/include/SDL2)
# Order matters for static archives: users before what they use.
target_link_libraries(callsim_web_deps INTERFACE
  ${web_lib}/libSDL2_ttf.a ${web_lib}/libfreetype.a ${web_lib}/libSDL2_image.a ${web_lib}/libpng16.a
  ${web_lib}/libSDL2_mixer.a ${web_lib}/libSDL2.a
  ${web_lib}/libavformat.a ${web_lib}/libavcodec.a ${web_lib}/libswscale.a ${web_lib}/libswresample.a
  ${web_lib}/libavutil.a ${web_lib}/libyuv.a ${web_lib}/libz.a ${web_lib}/libsqlite3.a ${web_lib}/libicuuc.a)

function(callsim_web_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;EXCLUDE;DEPS" ${ARGN})
  set(sources)
  foreach(dir ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  foreach(pattern ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} callsim_web_deps)
endfunction()

# The backends as on the desktop (SDL, FFmpeg), but the browser's (engine/backend/web) in place of libcurl's:
# web requests are the browser's fetch.
callsim_web_library(callsim_engine DIRS engine EXCLUDE "/engine/backend/(curl|ffmpeg|web)/")
callsim_web_library(callsim_backend_ffmpeg DIRS engine/backend/ffmpeg DEPS callsim_engine)
callsim_web_library(callsim_backend_web DIRS engine/backend/web DEPS callsim_engine)
callsim_web_library(callsim_sdk DIRS sdk DEPS callsim_engine)
callsim_web_library(callsim_framework DIRS framework DEPS callsim_engine)
callsim_web_library(callsim_util DIRS util DEPS callsim_framework)
callsim_web_library(callsim_tsdk DIRS tsdk DEPS callsim_sdk callsim_util)
callsim_web_library(callsim_playerdata DIRS playerdata DEPS callsim_framework callsim_util)
callsim_web_library(callsim_screens DIRS screens DEPS callsim_framework callsim_tsdk callsim_util)
callsim_web_library(callsim_app DIRS app EXCLUDE "/app/main\\.cpp$"
  DEPS callsim_screens callsim_playerdata callsim_backend_ffmpeg callsim_backend_web)
target_compile_definitions(callsim_app PRIVATE CALLSIM_VERSION="${PROJECT_VERSION}")

add_executable(callsim ${CMAKE_SOURCE_DIR}/app/main.cpp)
target_link_libraries(callsim PRIVATE callsim_app)
set(web_dir ${CMAKE_SOURCE_DIR}/engine/backend/web)
set_target_properties(callsim PROPERTIES SUFFIX ".js")
target_link_options(callsim PRIVATE
  # The packaged resources, in the file system at /Resources; the page starts the player with
  # --resources /Resources and the preferences folder on IndexedDB.
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/Resources@/Resources"
  "SHELL:--pre-js ${web_dir}/pre.js"
  "SHELL:--pre-js ${web_dir}/textinput.js"
  -sFETCH=1
  -lidbfs.js
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=128MB
  # Workers made before main runs: a thread asked for later would start only once the frame returns.
  -sPTHREAD_POOL_SIZE=4
  -sEXPORTED_FUNCTIONS=_main,_callsim_driver,_callsim_wake,_callsim_frames,_callsim_text_field_at,_callsim_text_input,_callsim_edit_key
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString,FS
  # What SDL's audio calls from JavaScript (a file: the names start with '$', which make and the shell eat).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web_dir}/library_funcs.json
  # Debian's HTML minifier step crashes.
  -sMINIFY_HTML=0)
set_property(TARGET callsim APPEND PROPERTY LINK_DEPENDS ${web_dir}/pre.js ${web_dir}/textinput.js)
