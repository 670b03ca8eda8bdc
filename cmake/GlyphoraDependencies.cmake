# Every third-party package the program builds on, found once so that each
# folder's library can link exactly what it uses.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(spdlog REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(pugixml REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)
# The views: widgets, the session and system buses, printing, and QTest.
find_package(Qt6 REQUIRED COMPONENTS Widgets DBus PrintSupport Svg Test)
# The instance socket through which a second start hands over its files.
find_package(Qt6 REQUIRED COMPONENTS Network)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(ZSTD REQUIRED IMPORTED_TARGET libzstd)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
pkg_check_modules(LIBDEFLATE REQUIRED IMPORTED_TARGET libdeflate)
# The keyboard layouts behind the key-code table (platform/facilities/scripting).
pkg_check_modules(XKBCOMMON REQUIRED IMPORTED_TARGET xkbcommon)
# The X server's own keymap, where the session has one (platform/facilities/scripting).
pkg_check_modules(XKBCOMMON_X11 REQUIRED IMPORTED_TARGET xkbcommon-x11)
# Other programs' windows on X11 and the keystrokes typed into them (platform/facilities/scripting).
pkg_check_modules(XCB REQUIRED IMPORTED_TARGET xcb xcb-xtest)
if(GLYPHORA_TESTS)
  find_package(GTest REQUIRED)
endif()
if(GLYPHORA_BENCH)
  find_package(benchmark REQUIRED)
endif()
