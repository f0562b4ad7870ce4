# Every third-party package the project uses; all come from Debian 12.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Network WebEngineCore WebEngineWidgets Positioning QuickWidgets Test)
find_package(Qt6Keychain REQUIRED)
find_package(OpenSSL 3 REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET libxml-2.0)
pkg_check_modules(PLIST REQUIRED IMPORTED_TARGET libplist-2.0)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(LIBPSL REQUIRED IMPORTED_TARGET libpsl)
if(DRAVIK_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(DRAVIK_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()

# The reader's HTML sanitizer, from Debian's node-dompurify (security
# updates come with the package). The reader reads the installed file; the
# build keeps a copy in its own output for a machine where the package has
# gone since (the copy is never part of the sources).
set(DRAVIK_PURIFY_INSTALLED /usr/share/nodejs/dompurify/dist/purify.min.js)
if(NOT EXISTS ${DRAVIK_PURIFY_INSTALLED})
  message(FATAL_ERROR "${DRAVIK_PURIFY_INSTALLED} is missing: install node-dompurify (scripts/install-deps)")
endif()
set(DRAVIK_PURIFY_COPY ${PROJECT_BINARY_DIR}/share/dompurify/purify.min.js)
configure_file(${DRAVIK_PURIFY_INSTALLED} ${DRAVIK_PURIFY_COPY} COPYONLY)
