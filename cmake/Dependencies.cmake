find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(CURL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)
find_package(nlohmann_json 3 REQUIRED)
pkg_check_modules(LIBSECRET REQUIRED IMPORTED_TARGET libsecret-1)
pkg_check_modules(ZBAR REQUIRED IMPORTED_TARGET zbar)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
# 1.44: text is laid out with no hyphen added where a line breaks inside a word (platform/render).
pkg_check_modules(PANGOCAIRO REQUIRED IMPORTED_TARGET pangocairo>=1.44)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
# Under X the window layer filters the X errors that SDL leaves to the process (platform/window).
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
# Debian builds cpp-httplib as a shared library: link it rather than compile the header everywhere.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
if(QELK_BUILD_TESTS)
  find_package(GTest REQUIRED)
  # The reader's tests draw their bar codes with libzint. Debian's libzint-dev ships neither a pkg-config
  # file nor a CMake package (only a module outside CMake's search path), so look for the files.
  find_path(ZINT_INCLUDE_DIR zint.h)
  find_library(ZINT_LIBRARY zint)
  if(NOT ZINT_INCLUDE_DIR OR NOT ZINT_LIBRARY)
    message(FATAL_ERROR "libzint not found (zint.h: ${ZINT_INCLUDE_DIR}, library: ${ZINT_LIBRARY}); "
                        "the tests need it: install libzint-dev (scripts/install-deps.sh does), "
                        "or configure with -DQELK_BUILD_TESTS=OFF")
  endif()
  add_library(Zint::Zint UNKNOWN IMPORTED)
  set_target_properties(Zint::Zint PROPERTIES IMPORTED_LOCATION ${ZINT_LIBRARY}
                                              INTERFACE_INCLUDE_DIRECTORIES ${ZINT_INCLUDE_DIR})
endif()
if(QELK_BUILD_BENCHMARKS)
  find_package(benchmark REQUIRED)
endif()
