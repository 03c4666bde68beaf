# What `cmake --install` puts where, and the Debian package that `make package` builds from it.
include(GNUInstallDirs)

set(PARLINO_APP_ID com.example.Parlino)

install(TARGETS parlino RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/parlino.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/${PARLINO_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The icon theme tree is copied as it is: scalable/apps/parlino.svg and NxN/apps/parlino.png.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/icons/hicolor
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME parlino)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Halvark)
set(CPACK_PACKAGE_CONTACT "Parlino maintainers <maintainers@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small tray translator for the Linux desktop")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Parlino lives in the notification area and shows a narrow tool window: type a line or take "
  "the clipboard, pick a web translation service and a language pair, press Enter, and the "
  "translation is shown. The services are entries of config.xml. "
  "Started from the desktop menu or at logon, Parlino keeps config.xml and its last answer page "
  "in ~/.local/share/parlino, and its settings in ~/.config/Halvark; a first start there uses "
  "the local Apertium engine when it is installed or answers.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The runtime libraries come from what the program, its plugins and its modules are linked against
# (dpkg-shlibdeps): libcurl, Tesseract, CLD2 and Qt TextToSpeech through what is opened at first use.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# https services need the certificate store, which libcurl itself only recommends.
# The local engine and its English-Spanish pair make "Add a service > Apertium" work at once:
# Debian's apertium-apy runs the engine as a system service on port 2737. Reading the screen
# needs at least the English data; other languages are each one package more.
# In a Wayland session the selection of another program's window is read with wl-paste; the
# native Wayland platform of Qt is for reading the screen through the portal. Speaking needs
# speech-dispatcher, Qt's plugin for it and its offline voices (espeak-ng); without them the
# speaking commands say why and all else works. The dictionary service asks dictd, which Debian
# runs as a system service on port 2628; each dictionary is a package of its own.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ca-certificates, apertium-apy, apertium-eng-spa, tesseract-ocr-eng, \
wl-clipboard, speech-dispatcher, speech-dispatcher-espeak-ng, qt6-speech-speechd-plugin, dictd")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "tesseract-ocr-spa, tesseract-ocr-fra, tesseract-ocr-deu, tesseract-ocr-cat, tesseract-ocr-por, qt6-wayland, \
dict-freedict-eng-deu, dict-freedict-deu-eng, dict-freedict-eng-spa, dict-freedict-spa-eng, dict-freedict-eng-fra, \
dict-freedict-fra-eng, dict-freedict-eng-por, dict-freedict-por-eng")
include(CPack)
