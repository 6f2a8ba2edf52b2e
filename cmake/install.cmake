# The installed game, laid out as Debian lays out games:
#   games/sanshi, games/sanshi-headless      the programs
#   share/sanshi/...                       the build's content folder (levels, pictures, config,
#                                          font), found as ../share/sanshi beside the program
#   share/applications/org.sanshi.Sanshi.desktop      the desktop entry (Exec names the program
#                                          by its installed path)
#   share/icons/hicolor/NxN/apps/sanshi.png  the icon (drawn by `sanshi --icon app/desktop/icons/hicolor`)
#   share/metainfo/org.sanshi.Sanshi.metainfo.xml     AppStream metadata
#   share/man/man6/sanshi.6.gz, sanshi-headless.6.gz  manual pages, made from the programs' --help
#   share/doc/sanshi/copyright, changelog.gz          the licences of everything shipped, the history
# Saves stay in the player's data folder; nothing is written under the prefix at run time.
include(GNUInstallDirs)

# One folder below the prefix, like share/: the programs find their content as ../share/sanshi.
set(SANSHI_INSTALL_GAMESDIR games CACHE STRING "Where the programs go, under the install prefix")
set(SANSHI_RELEASE_DATE 2026-12-24)  # of this version, as the changelog and the metadata say
set(SANSHI_DESKTOP_DIR ${CMAKE_SOURCE_DIR}/app/desktop)
set(SANSHI_DEBIAN_DIR ${CMAKE_SOURCE_DIR}/cmake/debian)
install(TARGETS sanshi-headless RUNTIME DESTINATION ${SANSHI_INSTALL_GAMESDIR})
set(SANSHI_MANUAL_PROGRAMS sanshi-headless)
if(SANSHI_NATIVE)
  install(TARGETS sanshi RUNTIME DESTINATION ${SANSHI_INSTALL_GAMESDIR})
  # The desktop entry starts the program by its installed path (a desktop session's PATH need
  # not hold the games folder), written when it is installed, under the prefix of that install.
  install(CODE "
    file(READ \"${SANSHI_DESKTOP_DIR}/org.sanshi.Sanshi.desktop\" entry)
    string(REGEX REPLACE \"\nExec=sanshi\n\" \"\nExec=\${CMAKE_INSTALL_PREFIX}/${SANSHI_INSTALL_GAMESDIR}/sanshi\n\" entry \"\${entry}\")
    set(file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/org.sanshi.Sanshi.desktop\")
    message(STATUS \"Installing: \${file}\")
    file(WRITE \"\${file}\" \"\${entry}\")")
  install(DIRECTORY ${SANSHI_DESKTOP_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
  install(FILES ${SANSHI_DESKTOP_DIR}/org.sanshi.Sanshi.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  list(APPEND SANSHI_MANUAL_PROGRAMS sanshi)
endif()
install(DIRECTORY ${SANSHI_BUILD_CONTENT}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/sanshi)

# The manual pages: each program's own --help, run once it is built (a program built for
# another machine cannot be run here, and has none).
if(NOT CMAKE_CROSSCOMPILING AND NOT EMSCRIPTEN)
  set(SANSHI_MANUAL_sanshi "touch-first 3D puzzle game of three views")
  set(SANSHI_MANUAL_sanshi-headless "runs Sanshi without a window, at a fixed time step")
  set(manuals "")
  foreach(program ${SANSHI_MANUAL_PROGRAMS})
    set(page ${CMAKE_BINARY_DIR}/man/${program}.6.gz)
    add_custom_command(
      OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND ${SANSHI_FONT_PYTHON} ${CMAKE_SOURCE_DIR}/tools/help_to_man.py $<TARGET_FILE:${program}> 6
              "${SANSHI_MANUAL_${program}}" ${PROJECT_VERSION} ${SANSHI_RELEASE_DATE} ${page}
      DEPENDS ${program} ${CMAKE_SOURCE_DIR}/tools/help_to_man.py
      COMMENT "Manual page ${program}.6 from ${program} --help" VERBATIM)
    list(APPEND manuals ${page})
  endforeach()
  add_custom_target(sanshi_manual_pages ALL DEPENDS ${manuals})
  install(FILES ${manuals} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endif()

# The licences of everything shipped (machine-readable) and the history, compressed as Debian
# keeps them (no name or time in the header, so every build gives the same file).
set(SANSHI_CHANGELOG ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(
  OUTPUT ${SANSHI_CHANGELOG}
  COMMAND gzip -9nc ${SANSHI_DEBIAN_DIR}/changelog > ${SANSHI_CHANGELOG}
  DEPENDS ${SANSHI_DEBIAN_DIR}/changelog
  COMMENT "Compressing the changelog")
add_custom_target(sanshi_changelog ALL DEPENDS ${SANSHI_CHANGELOG})
install(FILES ${SANSHI_DEBIAN_DIR}/copyright ${SANSHI_CHANGELOG} DESTINATION ${CMAKE_INSTALL_DOCDIR})
# lintian's notes that do not fit a game carrying its own font, with the reasons.
install(FILES ${SANSHI_DEBIAN_DIR}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME sanshi)

# A stripped program keeps no compiler notes either (the .comment and .note sections), as
# Debian's own packages: only where the install strips (cpack, cmake --install --strip).
if(CMAKE_OBJCOPY)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      foreach(program ${SANSHI_MANUAL_PROGRAMS})
        execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${SANSHI_INSTALL_GAMESDIR}/\${program}\"
                        COMMAND_ERROR_IS_FATAL ANY)
      endforeach()
    endif()")
endif()

# cpack -G DEB: a Debian package whose dependencies are read from the shared libraries the
# programs link (dpkg-shlibdeps, from dpkg-dev).
set(CPACK_PACKAGE_NAME sanshi)
set(CPACK_PACKAGE_VENDOR "Sanshi developers")
set(CPACK_PACKAGE_CONTACT "Sanshi developers <sanshi@sanshi-game.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL "")
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL opens EGL at run time rather than linking it, so shlibdeps cannot see it: the window
# needs EGL with Mesa behind it (its drivers include the software one for machines without a GPU).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libegl1, libegl-mesa0, libgl1-mesa-dri")
# First line: the summary; the rest: the long description, in English and in Chinese.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "touch-first 3D puzzle game of three views
Sanshi is a puzzle game of small dioramas made of cube blocks. Tap a block
and the character walks there. Turn the camera to the right, top or front
view and the level flattens into one picture: blocks that only touch in the
picture become neighbours to walk between. Collect every coin and walk into
the gate; push stones, portals, crumbling sand and garages join in as the
thirty levels go on. Played with a mouse or by touch; all texts in Chinese.
.
三视是一款方块小场景的立体益智游戏。点击方块，角色就走过去。把镜头转到
右视、顶视或正视，整个关卡压成一张平面图：在图上相接的方块就能走通。收集
所有金币，门就会打开，走进门即可过关；石头、传送门、会塌的沙地、车库和机关
随关卡陆续登场。共三十关，可用鼠标或触屏游玩。")
include(CPack)
