# The content folder of the build tree, ${CMAKE_BINARY_DIR}/content: everything the game loads at
# run time, so that a build tree runs without its source tree, and the folder that is installed
# as share/sanshi.
#   levels/, pictures/, config.json   copied from content/
#   font/sanshi.ttf                   a subset of a Debian CJK font holding every character the
#                                     game shows (tools/make_font_subset.py scans the sources)
set(SANSHI_BUILD_CONTENT ${CMAKE_BINARY_DIR}/content)

# A cross build (the web) runs no build-time tool of its own: it packs a host build's folder.
if(SANSHI_HOST_CONTENT)
  set(SANSHI_BUILD_CONTENT ${SANSHI_HOST_CONTENT})
  add_custom_target(sanshi_content_folder)
  add_dependencies(sanshi_content sanshi_content_folder)
  return()
endif()

# Shipped files, copied by one command whose line lists them all: a file added or removed
# changes the line, so the copy runs again and leaves no stale level behind.
file(GLOB_RECURSE SANSHI_SHIPPED_CONTENT CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/content
  ${CMAKE_SOURCE_DIR}/content/levels/*.json ${CMAKE_SOURCE_DIR}/content/pictures/*.png)
list(APPEND SANSHI_SHIPPED_CONTENT config.json)
list(SORT SANSHI_SHIPPED_CONTENT)
set(SANSHI_SHIPPED_SOURCES "")
foreach(f ${SANSHI_SHIPPED_CONTENT})
  list(APPEND SANSHI_SHIPPED_SOURCES ${CMAKE_SOURCE_DIR}/content/${f})
endforeach()
string(REPLACE ";" "|" SANSHI_SHIPPED_LIST "${SANSHI_SHIPPED_CONTENT}")
set(SANSHI_SHIPPED_STAMP ${CMAKE_BINARY_DIR}/content-copied.stamp)
add_custom_command(
  OUTPUT ${SANSHI_SHIPPED_STAMP}
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/content -DDEST=${SANSHI_BUILD_CONTENT}
          "-DFILES=${SANSHI_SHIPPED_LIST}" -DSTAMP=${SANSHI_SHIPPED_STAMP} -P ${CMAKE_SOURCE_DIR}/cmake/copy_content.cmake
  DEPENDS ${SANSHI_SHIPPED_SOURCES} ${CMAKE_SOURCE_DIR}/cmake/copy_content.cmake
  COMMENT "Copying the levels, pictures and configuration into the build's content folder"
  VERBATIM)
add_custom_target(sanshi_shipped_content ALL DEPENDS ${SANSHI_SHIPPED_STAMP})

# The sounds are synthesised in memory when the game starts (content/sounds.cpp); the content
# folder holds none. `ninja synth_sounds` builds a tool that writes them out as WAV files to
# listen to: synth_sounds OUTPUT_FOLDER
add_executable(synth_sounds EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/tools/synth_sounds.cpp)
target_link_libraries(synth_sounds PRIVATE sanshi_content sanshi_warnings)

# The font is cut from a Debian CJK font found at configure time (or given with
# -DSANSHI_FONT_SOURCE=FILE) by a Python that has fontTools.
find_file(SANSHI_FONT_SOURCE NAMES wqy-microhei.ttc wqy-microhei.ttf
  PATHS /usr/share/fonts /usr/local/share/fonts PATH_SUFFIXES truetype/wqy wqy
  DOC "The CJK font the game's font subset is cut from")
if(NOT SANSHI_FONT_PYTHON)
  foreach(candidate /usr/bin/python3 python3)
    find_program(SANSHI_PYTHON_CANDIDATE NAMES ${candidate} NO_CACHE)
    if(SANSHI_PYTHON_CANDIDATE)
      execute_process(COMMAND ${SANSHI_PYTHON_CANDIDATE} -c "import fontTools.subset"
                      RESULT_VARIABLE fonttools_missing OUTPUT_QUIET ERROR_QUIET)
      if(fonttools_missing EQUAL 0)
        set(SANSHI_FONT_PYTHON ${SANSHI_PYTHON_CANDIDATE} CACHE FILEPATH "A Python with fontTools")
        break()
      endif()
    endif()
    unset(SANSHI_PYTHON_CANDIDATE)
  endforeach()
endif()
if(NOT SANSHI_FONT_SOURCE OR NOT SANSHI_FONT_PYTHON)
  message(FATAL_ERROR "The game's font is cut from fonts-wqy-microhei by python3-fonttools: "
                      "install both (bash tools/setup.sh), or give -DSANSHI_FONT_SOURCE=FILE")
endif()

# Every text the game can show is written in the sources of these folders or in the levels.
set(SANSHI_TEXT_FOLDERS ${CMAKE_SOURCE_DIR}/engine ${CMAKE_SOURCE_DIR}/game ${CMAKE_SOURCE_DIR}/content
                        ${CMAKE_SOURCE_DIR}/app)
set(SANSHI_TEXT_GLOBS "")
foreach(folder ${SANSHI_TEXT_FOLDERS})
  list(APPEND SANSHI_TEXT_GLOBS ${folder}/*.cpp ${folder}/*.h ${folder}/*.json)
endforeach()
file(GLOB_RECURSE SANSHI_TEXT_SOURCES CONFIGURE_DEPENDS ${SANSHI_TEXT_GLOBS})
set(SANSHI_FONT_FILE ${SANSHI_BUILD_CONTENT}/font/sanshi.ttf)
add_custom_command(
  OUTPUT ${SANSHI_FONT_FILE}
  COMMAND ${SANSHI_FONT_PYTHON} ${CMAKE_SOURCE_DIR}/tools/make_font_subset.py ${SANSHI_FONT_SOURCE} ${SANSHI_FONT_FILE}
          ${SANSHI_TEXT_FOLDERS}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/make_font_subset.py ${SANSHI_TEXT_SOURCES}
  COMMENT "Making the font subset of every character the game shows")
add_custom_target(sanshi_font ALL DEPENDS ${SANSHI_FONT_FILE})

# Whatever loads content at run time waits for the whole folder.
add_custom_target(sanshi_content_folder DEPENDS sanshi_shipped_content sanshi_font)
add_dependencies(sanshi_content sanshi_content_folder)
