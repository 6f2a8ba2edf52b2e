# Content made at build time, under the build tree:
#   sounds  every sound effect, synthesised by tools/synth_sounds.cpp into content/sounds/*.wav
#   font    a subset of a Debian CJK font holding every character the game shows
#           (tools/make_font_subset.py scans game/ and content/ for the texts)
set(SANSHI_SOUND_DIR ${CMAKE_BINARY_DIR}/content/sounds)
set(SANSHI_SOUND_NAMES ChangeClip ChangeClipBack Button1 Button2 GetScore PlayerScale1 PlayerScale2 GateOpen Push Sand Win)
set(SANSHI_SOUND_FILES "")
foreach(n ${SANSHI_SOUND_NAMES})
  list(APPEND SANSHI_SOUND_FILES ${SANSHI_SOUND_DIR}/${n}.wav)
endforeach()

add_executable(synth_sounds ${CMAKE_SOURCE_DIR}/tools/synth_sounds.cpp)
target_link_libraries(synth_sounds PRIVATE sanshi_engine sanshi_warnings)
add_custom_command(
  OUTPUT ${SANSHI_SOUND_FILES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SANSHI_SOUND_DIR}
  COMMAND synth_sounds ${SANSHI_SOUND_DIR}
  DEPENDS synth_sounds
  COMMENT "Synthesising the sound effects")
add_custom_target(sanshi_sounds ALL DEPENDS ${SANSHI_SOUND_FILES})
add_dependencies(sanshi_content sanshi_sounds)
target_compile_definitions(sanshi_content PUBLIC SANSHI_SOUND_DIR="${SANSHI_SOUND_DIR}")

set(SANSHI_FONT_FILE ${CMAKE_BINARY_DIR}/content/font/sanshi.ttf)
set(SANSHI_FONT_SOURCE /usr/share/fonts/truetype/wqy/wqy-microhei.ttc)
file(GLOB_RECURSE SANSHI_TEXT_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/game/*.cpp ${CMAKE_SOURCE_DIR}/game/*.h
  ${CMAKE_SOURCE_DIR}/content/*.cpp ${CMAKE_SOURCE_DIR}/content/*.h ${CMAKE_SOURCE_DIR}/content/*.json
  ${CMAKE_SOURCE_DIR}/app/*.cpp)
if(EXISTS ${SANSHI_FONT_SOURCE} AND EXISTS /usr/bin/python3)
  add_custom_command(
    OUTPUT ${SANSHI_FONT_FILE}
    COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tools/make_font_subset.py ${SANSHI_FONT_SOURCE} ${SANSHI_FONT_FILE}
            ${CMAKE_SOURCE_DIR}/game ${CMAKE_SOURCE_DIR}/content ${CMAKE_SOURCE_DIR}/app
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/make_font_subset.py ${SANSHI_TEXT_SOURCES}
    COMMENT "Making the font subset of every character the game shows")
  add_custom_target(sanshi_font ALL DEPENDS ${SANSHI_FONT_FILE})
  add_dependencies(sanshi_content sanshi_font)
else()
  message(WARNING "No ${SANSHI_FONT_SOURCE} or /usr/bin/python3: the game draws no text (install fonts-wqy-microhei python3-fonttools)")
endif()
target_compile_definitions(sanshi_content PUBLIC SANSHI_FONT_FILE="${SANSHI_FONT_FILE}")
