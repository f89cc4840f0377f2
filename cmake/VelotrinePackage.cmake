# The Debian package: `cpack -G DEB` in a build folder makes zephyrcut_<version>_amd64.deb from
# the install rules, with the libraries the installed binary links found by dpkg-shlibdeps.
# scripts/package-deb.sh configures a lean build for it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zephyrcut)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Quillhaven")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Screen recorder and video editor")
set(CPACK_PACKAGE_DESCRIPTION
  "Zephyrcut records the screen with every click and key press, then turns the recording into a polished, animated video.")
set(CPACK_STRIP_FILES ON)
set(VELOTRINE_PACKAGE_MAINTAINER "Quillhaven <packages@velotrine.app>" CACHE STRING "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELOTRINE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VELOTRINE_SITE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the binary loads at run time without linking it: Qt's X11 and Wayland platform
# plugins, the voices' data of espeak-ng, pocketsphinx's English model, the Secret Service
# client that QtKeychain opens, and the web engine's process the export preview starts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "qt6-qpa-plugins, qt6-wayland, espeak-ng-data, pocketsphinx-en-us, libsecret-1-0, libqt6webenginecore6-bin")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-image-formats-plugins")
include(CPack)
