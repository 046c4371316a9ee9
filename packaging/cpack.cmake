# The Debian package: `cpack -G DEB` in the build folder, or the `package` target.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tovik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "tovik maintainers")
if(NOT CPACK_PACKAGE_CONTACT)
    set(CPACK_PACKAGE_CONTACT
        "tovik maintainers <maintainers@users.noreply.c-seed-98e045bc.example>")
endif()
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "multiplication tables practice for young children")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [=[
A small desktop program that teaches Japanese children of five to eight
the multiplication tables (kuku) by their spoken readings. A cartoon
mascot talks to the child through a speech bubble, presents a chosen
table row by row at a chosen speed and runs an endless challenge of typed
answers at one of three levels. Everything the child sees is in Japanese.]=])
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)

# dpkg-shlibdeps adds the libraries the binary links, with their versions. Named here is
# what it cannot see or may not see yet: the Qt modules whose plugins do the work (the SVG
# icon engine, the sound, the record's SQLite driver), and the fonts that stand in for the
# Windows fonts the windows ask for. The sounds are played by QSoundEffect, which decodes the wave files itself and
# needs no GStreamer or FFmpeg plugin, only a sound server speaking PulseAudio's protocol.
# The mascot's voice is eSpeak NG's library with its data, the Japanese voice among them.
# Printing links Qt PrintSupport, whose package brings the CUPS plugin with it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6widgets6, libqt6svg6, libqt6multimedia6, libqt6sql6-sqlite, libespeak-ng1, espeak-ng-data, fonts-ipafont-gothic, fonts-ipafont-mincho, fonts-liberation2")
# qt6-wayland gives a native Wayland window; without it Qt falls back to XWayland;
# qt6-translations-l10n puts the print and save dialogs in Japanese like the rest;
# libqt6sql6-psql is Qt's PostgreSQL driver, for a school's record on its server.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "pulseaudio | pipewire-pulse, qt6-wayland, qt6-translations-l10n, libqt6sql6-psql")

set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/\\\\.cache/")

# One version for the program, its changelog and its metainfo.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/changelog _tovik_changelog_top LIMIT_COUNT 1)
set(_tovik_debian_version "${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")
if(NOT _tovik_changelog_top MATCHES "^tovik \\(${_tovik_debian_version}\\) ")
    message(FATAL_ERROR "packaging/changelog must start with an entry for ${_tovik_debian_version}")
endif()
file(READ ${CMAKE_CURRENT_LIST_DIR}/tovik.metainfo.xml _tovik_metainfo)
if(NOT _tovik_metainfo MATCHES "<release version=\"${PROJECT_VERSION}\"")
    message(FATAL_ERROR "packaging/tovik.metainfo.xml has no release ${PROJECT_VERSION}")
endif()

include(CPack)
