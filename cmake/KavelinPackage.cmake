# The Debian package: `make package` configures a Release build of its own (build-release/) and runs
# CPack there. Everything the program loads by name at run time is listed by hand, since
# dpkg-shlibdeps only sees the libraries the files are linked against.

install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kavelin)
set(CPACK_PACKAGE_VENDOR morvek)
set(CPACK_PACKAGE_CONTACT morvek)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop notes with cloud notes, backups and small tools")
# The long description, one line per item as the package's control file shows it.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "A notes window: local notes as text files beside an editor, and cloud notes\n"
       "kept in a webmail notes service. The data folder packs into one enciphered\n"
       "backup file. Skins, colours, transparency and a hide hotkey; a music player,\n"
       "translation, a web request tool, a regex tester and a JSON formatter.\n"
       "The commands request, backup, restore, format-json and regex run without a\n"
       "display.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(kavelin_runtime_depends
    # libcurl and libcrypto are opened on first use (http/curl_library.h, backup/library_rc4.h).
    "libcurl4 (>= 7.62)"
    "libssl3"
    # The xcb and offscreen platform plugins, the image formats of background pictures beyond the
    # built-in ones, and the GStreamer elements the music player's backend plays mp3 streams with.
    "qt6-qpa-plugins"
    "qt6-image-formats-plugins"
    "gstreamer1.0-plugins-base"
    "gstreamer1.0-plugins-good"
    # Qt's own dialogs are shown in the captions' language from Qt's translations.
    "qt6-translations-l10n"
    # Every caption is Chinese: without a CJK font each is a row of boxes. (The browser's helper
    # process comes with the browser library's own dependencies.)
    "fonts-noto-cjk | fonts-wqy-microhei | fonts-wqy-zenhei")
string(JOIN ", " CPACK_DEBIAN_PACKAGE_DEPENDS ${kavelin_runtime_depends})
# Sound output for the music player, and opening folders and addresses in the desktop's programs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gstreamer1.0-pulseaudio | gstreamer1.0-alsa, xdg-utils")

include(CPack)
