# What only an installed Brevora needs (the manual pages, the copyright notice), and the Debian package that
# scripts/package makes of the install tree with CPack.

# Manual pages go gzip-compressed, as Debian ships them; -n keeps the archive the same from build to build.
find_program(BREVORA_GZIP gzip REQUIRED)
set(_brevora_man_pages)
foreach(_page brevora.1 brevora-cli.1)
    set(_compressed ${CMAKE_BINARY_DIR}/share/man/man1/${_page}.gz)
    add_custom_command(OUTPUT ${_compressed}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/share/man/man1
        COMMAND sh -c "\"$0\" -9nc \"$1\" > \"$2\"" ${BREVORA_GZIP} ${CMAKE_SOURCE_DIR}/resources/${_page}
            ${_compressed}
        DEPENDS ${CMAKE_SOURCE_DIR}/resources/${_page}
        VERBATIM)
    list(APPEND _brevora_man_pages ${_compressed})
endforeach()
add_custom_target(brevora_man_pages ALL DEPENDS ${_brevora_man_pages})
install(FILES ${_brevora_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The package's documentation folder is named after the package, not the project.
install(FILES ${CMAKE_SOURCE_DIR}/resources/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/brevora)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brevora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Brevora developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reading assistant that summarizes web articles and videos")
# The service file names the binary by its configured path: the package installs to that same prefix.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Brevora developers <packages@brevora.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://brevora.org)
# The long description below the summary, in lines short enough for a terminal.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Copy the address of a web article or a video and add it: Brevora loads
the page in an off-screen browser engine, takes out the readable article or
the video's captions, and has a chat-completion service (OpenAI or any
compatible one, a local one too) write a short summary. Each article is filed
under a category, tagged and kept in a local library browsed by category,
site and tag and searched by its words.
.
The package holds the window program, brevora, and brevora-cli, which reads
links, searches, imports and exports the same library without a window.")
# The libraries the binaries link come from dpkg-shlibdeps (the web engine's helper process with them).
# What they load at run time is listed by hand: the QML modules the views import, the SVG and image-format
# plugins (the application icon, the symbolic icons and the sites' icons) and the icon theme of the symbols.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qml6-module-qtqml, qml6-module-qtqml-workerscript, \
qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-layouts, qml6-module-qtquick-templates, \
qml6-module-qtquick-window, qml6-module-qtquick-dialogs, qml6-module-qt-labs-folderlistmodel, \
qml6-module-qtquick-shapes, qml6-module-qtwebengine, libqt6svg6, qt6-image-formats-plugins, adwaita-icon-theme")
# The key lives in a Secret Service; on a Wayland session the native platform plugin.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring, qt6-wayland")
include(CPack)
