# The installed game:
#   bin/sanshi, bin/sanshi-headless
#   share/sanshi/...                       the build's content folder (levels, pictures, config,
#                                          font), found beside bin/ at run time
#   share/applications/org.sanshi.Sanshi.desktop      the desktop entry
#   share/icons/hicolor/NxN/apps/sanshi.png  the icon (drawn by `sanshi --icon app/desktop/icons/hicolor`)
#   share/metainfo/org.sanshi.Sanshi.metainfo.xml     AppStream metadata
# Saves stay in the player's data folder; nothing is written under the prefix at run time.
include(GNUInstallDirs)

set(SANSHI_DESKTOP_DIR ${CMAKE_SOURCE_DIR}/app/desktop)
install(TARGETS sanshi-headless RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(SANSHI_NATIVE)
  install(TARGETS sanshi RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${SANSHI_DESKTOP_DIR}/org.sanshi.Sanshi.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(DIRECTORY ${SANSHI_DESKTOP_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
  install(FILES ${SANSHI_DESKTOP_DIR}/org.sanshi.Sanshi.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()
install(DIRECTORY ${SANSHI_BUILD_CONTENT}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/sanshi)

# cpack -G DEB: a Debian package whose dependencies are read from the shared libraries the
# programs link (dpkg-shlibdeps, from dpkg-dev).
set(CPACK_PACKAGE_NAME sanshi)
set(CPACK_PACKAGE_VENDOR "Sanshi developers")
set(CPACK_PACKAGE_CONTACT "Sanshi developers <sanshi@invalid>")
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
eight levels go on. Played with a mouse or by touch; all texts in Chinese.
.
三视是一款方块小场景的立体益智游戏。点击方块，角色就走过去。把镜头转到
右视、俯视或正视，整个关卡压成一张平面图：在图上相接的方块就能走通。收集
所有金币，走进大门即可过关；推石、传送门、会塌的沙块和车库机关随关卡陆续
登场。共八关，可用鼠标或触屏游玩。")
include(CPack)
