# Install rules and the Debian package (CPack). An installed program lives in <prefix>/bin
# and finds its own files in <prefix>/share/lumeno: the help pages, the seed of a new book
# (categories and the stock directory) and, when it has any, translations of its own.
#
# LUMENO_PACKAGE adds what a desktop package carries: the menu entry, the icon set rendered
# from the scalable icon, the AppStream metadata, the manual page, the copyright and
# changelog, and the marker that leaves updates to the system's package manager.
include(GNUInstallDirs)
option(LUMENO_PACKAGE "Build and install the files of the Debian package" OFF)
set(LUMENO_HOMEPAGE "https://lumeno.example/" CACHE STRING "The project's web address, ending in /; screenshots are published under it")

install(TARGETS lumeno RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/help/ DESTINATION ${CMAKE_INSTALL_DATADIR}/lumeno/help)
install(FILES ${CMAKE_SOURCE_DIR}/data/categories.tsv ${CMAKE_SOURCE_DIR}/data/stock_directory.tsv
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lumeno/seed)
if(EXISTS ${CMAKE_SOURCE_DIR}/data/translations)
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/translations/ DESTINATION ${CMAKE_INSTALL_DATADIR}/lumeno/translations
          FILES_MATCHING PATTERN "*.qm")
endif()

if(NOT LUMENO_PACKAGE)
  return()
endif()

set(PKG ${CMAKE_SOURCE_DIR}/packaging)
set(OUT ${CMAKE_BINARY_DIR}/packaging)
set(APP_ID org.lumeno.Lumeno)

# The icon set: the scalable drawing and PNGs rendered from it.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(ICON_SIZES 16 22 24 32 48 64 128 256)
set(ICON_PNGS)
foreach(size ${ICON_SIZES})
  set(png ${OUT}/icons/${size}x${size}/lumeno.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${OUT}/icons/${size}x${size}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${PKG}/lumeno.svg
    DEPENDS ${PKG}/lumeno.svg
    COMMENT "Rendering the ${size} px icon")
  list(APPEND ICON_PNGS ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${PKG}/lumeno.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The manual page and the changelog, compressed as Debian wants them (no name, no time).
configure_file(${PKG}/lumeno.1.in ${OUT}/lumeno.1 @ONLY)
add_custom_command(OUTPUT ${OUT}/lumeno.1.gz
  COMMAND gzip -9nkf ${OUT}/lumeno.1
  DEPENDS ${OUT}/lumeno.1
  COMMENT "Compressing the manual page")
configure_file(${PKG}/changelog ${OUT}/changelog COPYONLY)
add_custom_command(OUTPUT ${OUT}/changelog.gz
  COMMAND gzip -9nkf ${OUT}/changelog
  DEPENDS ${OUT}/changelog
  COMMENT "Compressing the changelog")
# The Chinese manual page, beside the English one, for a program that speaks Chinese.
file(MAKE_DIRECTORY ${OUT}/zh_CN)
configure_file(${PKG}/man/zh_CN/man1/lumeno.1.in ${OUT}/zh_CN/lumeno.1 @ONLY)
add_custom_command(OUTPUT ${OUT}/zh_CN/lumeno.1.gz
  COMMAND gzip -9nkf ${OUT}/zh_CN/lumeno.1
  DEPENDS ${OUT}/zh_CN/lumeno.1
  COMMENT "Compressing the Chinese manual page")
add_custom_target(package_files ALL DEPENDS ${ICON_PNGS} ${OUT}/lumeno.1.gz ${OUT}/zh_CN/lumeno.1.gz
                  ${OUT}/changelog.gz)

configure_file(${PKG}/${APP_ID}.metainfo.xml.in ${OUT}/${APP_ID}.metainfo.xml @ONLY)
install(FILES ${PKG}/${APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${OUT}/${APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${OUT}/lumeno.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${OUT}/zh_CN/lumeno.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/zh_CN/man1)
install(FILES ${PKG}/copyright ${OUT}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/lumeno)
# The installed program reads this marker: a newer version is the package manager's to install.
file(WRITE ${OUT}/installed-by-package "deb\n")
install(FILES ${OUT}/installed-by-package DESTINATION ${CMAKE_INSTALL_DATADIR}/lumeno)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumeno)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Lumeno developers")
set(CPACK_PACKAGE_CONTACT "The Lumeno developers <maintainers@lumeno.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${LUMENO_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries the program links, found by dpkg-shlibdeps; beside them what Qt loads at
# run time: the SQLite driver, the X11 platform plugin, the web engine's helper process,
# Qt's Chinese translations and the CJK fonts the interface is drawn with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, qt6-qpa-plugins, libqt6webenginecore6-bin, qt6-translations-l10n, fonts-noto-cjk")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "personal finance book with a Chinese interface")
# The extended description; CPack puts the summary before it and indents each line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Lumeno keeps one user's money in one book: cash, bank, debt and investment
accounts, income and expense entries over a two-level category tree,
deposits and withdrawals, loans and their repayment, and stock trades with
their holdings. WeChat Pay and Alipay bills and bank statements are imported
after a preview, and an import can be undone. Monthly budgets and income
targets per category warn at 80% and when passed; recurring entries (rent,
salary, repayments) are posted when due or by themselves. Queries,
statistics and charts, an account overview and a financial report, export
of result tables, personal record books and a lunar calendar sit beside the
ledger. Books are kept in the user's data folder (~/.local/share/lumeno),
with daily backups.")
include(CPack)
