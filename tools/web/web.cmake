# The WebAssembly build (emcmake cmake -DINK_WEB_PREFIX=...): the same sources as the desktop
# game, linked against the libraries tools/web/build_libs.sh made, into a page folder with
# inkshield.js, inkshield.wasm, inkshield.data and the page files.
if(NOT INK_WEB_PREFIX)
  message(FATAL_ERROR "INK_WEB_PREFIX must name the web libraries' prefix (tools/web/build_libs.sh prints it)")
endif()
if(NOT INK_WEB_AUDIO_DIR)
  message(FATAL_ERROR "INK_WEB_AUDIO_DIR must name the folder of the synthesised WAV files")
endif()
set(INK_WEB_DIR ${CMAKE_SOURCE_DIR}/tools/web)

# Header-only libraries come from their Debian packages; only their own folders are put on the
# path, never the host's /usr/include as a whole.
set(INK_WEB_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${INK_WEB_HEADERS})
foreach(dir nlohmann CLI)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing (make deps installs it)")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${INK_WEB_HEADERS}/${dir} SYMBOLIC)
endforeach()

set(INK_WEB_COMPILE -fexceptions -O2)
file(GLOB_RECURSE INK_PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp)
file(GLOB_RECURSE INK_GAME_SOURCES CONFIGURE_DEPENDS
  src/flow/*.cpp src/drawing/*.cpp src/actors/*.cpp src/levels/*.cpp src/screens/*.cpp src/services/*.cpp)
file(GLOB_RECURSE INK_APP_SOURCES CONFIGURE_DEPENDS src/app/*.cpp)

add_executable(inkshield ${INK_PLATFORM_SOURCES} ${INK_GAME_SOURCES} ${INK_APP_SOURCES})
# Our <coroutine> comes first; the SDL2 headers must come before Emscripten's SDL1 ones.
target_include_directories(inkshield BEFORE PRIVATE ${INK_WEB_DIR}/include
  ${INK_WEB_PREFIX}/include/SDL2 ${INK_WEB_PREFIX}/include)
target_include_directories(inkshield PRIVATE src)
target_include_directories(inkshield SYSTEM PRIVATE ${INK_WEB_HEADERS})
# No executable path in a page: the data root is the working folder, "/", which holds /assets
# and /generated from the bundle.
# EM_ASM's $0 arguments and the pre-standard coroutine header are expected here.
target_compile_options(inkshield PRIVATE ${INK_WEB_COMPILE} -Wno-deprecated-experimental-coroutine
  -Wno-dollar-in-identifier-extension)
set_target_properties(inkshield PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/page)

set(INK_WEB_LIBS SDL2_ttf SDL2_image SDL2_mixer SDL2 freetype box2d sqlite3)
foreach(lib ${INK_WEB_LIBS})
  file(GLOB found ${INK_WEB_PREFIX}/lib/lib${lib}.a ${INK_WEB_PREFIX}/lib/lib${lib}-static.a ${INK_WEB_PREFIX}/lib/lib${lib}d.a)
  if(NOT found)
    message(FATAL_ERROR "no lib${lib}.a in ${INK_WEB_PREFIX}/lib")
  endif()
  list(GET found 0 first)
  target_link_libraries(inkshield PRIVATE ${first})
endforeach()

# The bundle: every asset, the fonts and the synthesised sounds as Ogg Vorbis (a tenth of the WAV).
set(INK_FONT_DIR /usr/share/fonts/truetype/dejavu)
# Every sound the desktop build synthesised (make web builds those first).
file(GLOB INK_WEB_WAVS CONFIGURE_DEPENDS ${INK_WEB_AUDIO_DIR}/*.wav)
if(NOT INK_WEB_WAVS)
  message(FATAL_ERROR "no synthesised sounds in ${INK_WEB_AUDIO_DIR} (build the desktop target ink_audio first)")
endif()
set(INK_WEB_STAGE ${CMAKE_BINARY_DIR}/stage)
set(INK_OGG_FILES "")
foreach(wav ${INK_WEB_WAVS})
  get_filename_component(id ${wav} NAME_WE)
  set(out ${INK_WEB_STAGE}/generated/audio/${id}.ogg)
  # Music plays under everything else and takes most of the bytes: a lower quality suits it.
  if(id MATCHES "^bg")
    set(quality 0)
  else()
    set(quality 4)
  endif()
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${INK_WEB_STAGE}/generated/audio
    COMMAND oggenc --quiet -q ${quality} -o ${out} ${INK_WEB_AUDIO_DIR}/${id}.wav
    DEPENDS ${INK_WEB_AUDIO_DIR}/${id}.wav
    COMMENT "Encoding ${id} as Ogg Vorbis" VERBATIM)
  list(APPEND INK_OGG_FILES ${out})
endforeach()

file(GLOB_RECURSE INK_ASSET_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
set(INK_PACKAGER ${EMSCRIPTEN_ROOT_PATH}/tools/file_packager.py)
if(NOT EXISTS ${INK_PACKAGER})
  set(INK_PACKAGER /usr/share/emscripten/tools/file_packager.py)
endif()
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/page/inkshield.data ${CMAKE_BINARY_DIR}/page/inkshield.data.js
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/page
  COMMAND python3 ${INK_PACKAGER} ${CMAKE_BINARY_DIR}/page/inkshield.data
    --preload ${CMAKE_SOURCE_DIR}/assets@/assets
    --preload ${INK_FONT_DIR}/DejaVuSans.ttf@/fonts/DejaVuSans.ttf
    --preload ${INK_FONT_DIR}/DejaVuSans-Bold.ttf@/fonts/DejaVuSans-Bold.ttf
    --preload ${INK_WEB_STAGE}/generated@/generated
    --js-output=${CMAKE_BINARY_DIR}/page/inkshield.data.js --no-node
  DEPENDS ${INK_ASSET_FILES} ${INK_OGG_FILES}
  COMMENT "Packing the assets" VERBATIM)

file(GLOB INK_PAGE_FILES CONFIGURE_DEPENDS ${INK_WEB_DIR}/page/*)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/page/index.html
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${INK_WEB_DIR}/page ${CMAKE_BINARY_DIR}/page
  DEPENDS ${INK_PAGE_FILES}
  COMMENT "Copying the page" VERBATIM)
add_custom_target(ink_web_data ALL DEPENDS
  ${CMAKE_BINARY_DIR}/page/inkshield.data ${CMAKE_BINARY_DIR}/page/index.html)

# Emscripten 3.1.6 looks for the entry point under the name older compilers gave it; clang-16
# names main(argc, argv) __main_argc_argv, which must be exported for the page to call it.
target_link_options(inkshield PRIVATE -fexceptions -O2 -Wl,--export-if-defined=__main_argc_argv ${INK_WEB_LINK_EXTRA}
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sFETCH=1 -lidbfs.js -sFORCE_FILESYSTEM=1 -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','ENV','addRunDependency','removeRunDependency']
  # SDL's audio calls these from its inline JavaScript; a file keeps the '$' away from the shell.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${INK_WEB_DIR}/library_funcs.json)
