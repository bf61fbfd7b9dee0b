# Installing like a program, and the Debian package.
#   cmake --install build --prefix /usr   the game in bin/, its content in share/marrowgate/content
#   cpack --config build/CPackConfig.cmake  build/marrowgate_<version>_<arch>.deb
include(GNUInstallDirs)

install(TARGETS marrowgate RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/data/ DESTINATION ${CMAKE_INSTALL_DATADIR}/marrowgate/content)
install(FILES ${CMAKE_SOURCE_DIR}/hosts/desktop/marrowgate.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/marrowgate)

set(MG_PACKAGE_MAINTAINER "Marrowgate developers <marrowgate@example.com>"
    CACHE STRING "The Debian package's Maintainer field")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME marrowgate)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Choose-your-path comedy: a stick figure, a museum and a diamond")
set(CPACK_PACKAGE_DESCRIPTION
    "A stick figure wants the diamond in the museum. Tap an option at each choice point (some are\n"
    "timed); the wrong ones end in one of forty fail screens, the right ones in one of three\n"
    "endings. Eleven medals, seven hidden paintings, sixteen languages. 'marrowgate --headless'\n"
    "plays without a window, one command a line.")
set(CPACK_PACKAGE_CONTACT ${MG_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${MG_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the program links are found by dpkg-shlibdeps; the fonts it draws with are named.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
