# What `cmake --install` puts where, and the Debian package CPack makes of it (scripts/package.sh).
# The program is bin/cubepaint; it finds its assets in share/cubepaint beside its own folder, so
# the installed program runs from any folder. Settings stay in the user's data folder.
include(GNUInstallDirs)

set(CUBEPAINT_APP_ID com.cubepaint.Cubepaint)
install(TARGETS cubepaint RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/cubepaint)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${CUBEPAINT_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${CUBEPAINT_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 48 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/cubepaint-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${CUBEPAINT_APP_ID}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/icons/cubepaint.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${CUBEPAINT_APP_ID}.svg)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME cubepaint)
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_VENDOR "The cubepaint team")
set(CPACK_PACKAGE_CONTACT "The cubepaint team <team@cubepaint.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "colour-by-number game on 3D cubes")
set(CPACK_PACKAGE_DESCRIPTION "Every picture is a grid of cubes, each marked with the number of its colour.
Pick a colour and drag the pen over the grid to paint it. Your own PNG and JPEG
pictures become levels when dropped on the window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries it links, found by dpkg-shlibdeps; the font it draws every text with and the GL
# libraries SDL opens at run time are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei, libgl1, libegl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri, libegl-mesa0")
include(CPack)
