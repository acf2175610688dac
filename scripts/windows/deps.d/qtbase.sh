# Qt's qtbase as shared libraries, sourced by scripts/windows/deps. Core, Gui and
# Widgets with the windows platform plugin and style and the offscreen plugin for
# headless tests; moc, rcc and uic are Debian's own of the same version.
build_qtbase() {
  # The dfsg tarball has no wintab.h (tablet events); without OpenGL the dynamic GL
  # loader does not build.
  cmake_cross "$(fetch_source qt6-base)" "$work/qtbase" \
    -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
    -DQT_BUILD_BENCHMARKS=OFF -DQT_BUILD_MANUAL_TESTS=OFF \
    -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_tabletevent=OFF \
    -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_xml=OFF \
    -DFEATURE_testlib=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_freetype=OFF \
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_sql_sqlite=OFF
  # The build folder is large (about 700 MB); the prefix keeps what is installed.
  rm -rf "$work/qtbase"
}
