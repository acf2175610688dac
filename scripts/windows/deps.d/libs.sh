# The static libraries, sourced by scripts/windows/deps (which defines prefix, work,
# jobs, mingw, fetch_source and cmake_cross).

build_openssl() {
  local dir
  dir="$(fetch_source openssl)"
  rm -rf "$work/openssl" && cp -a "$dir" "$work/openssl"
  (
    cd "$work/openssl"
    ./Configure mingw64 --cross-compile-prefix="$mingw-" no-shared no-tests \
      --prefix="$prefix" --libdir=lib >"$work/openssl.log" 2>&1 &&
      make -j "$jobs" build_libs >>"$work/openssl.log" 2>&1 &&
      make install_dev >>"$work/openssl.log" 2>&1
  ) || { tail -n 30 "$work/openssl.log" >&2; exit 1; }
}

build_nghttp2() {
  # winpthreads' clock_gettime misleads nghttp2's check; it has a Windows clock.
  cmake_cross "$(fetch_source nghttp2)" "$work/nghttp2" \
    -DENABLE_LIB_ONLY=ON -DENABLE_STATIC_LIB=ON -DENABLE_SHARED_LIB=OFF \
    -DENABLE_DOC=OFF -DENABLE_FAILMALLOC=OFF -DHAVE_CLOCK_GETTIME=0
}

build_curl() {
  cmake_cross "$(fetch_source curl)" "$work/curl" \
    -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DCURL_STATICLIB=ON \
    -DCURL_USE_OPENSSL=ON -DCURL_USE_SCHANNEL=OFF -DOPENSSL_ROOT_DIR="$prefix" \
    -DOPENSSL_USE_STATIC_LIBS=ON -DUSE_NGHTTP2=ON -DCMAKE_C_FLAGS=-DNGHTTP2_STATICLIB \
    -DNGHTTP2_INCLUDE_DIR="$prefix/include" -DNGHTTP2_LIBRARY="$prefix/lib/libnghttp2.a" \
    -DCURL_ZLIB=ON -DZLIB_LIBRARY="/usr/$mingw/lib/libz.a" \
    -DCURL_USE_LIBSSH2=OFF -DUSE_LIBIDN2=OFF -DCURL_DISABLE_LDAP=ON -DENABLE_MANUAL=OFF
}

build_jsoncpp() {
  cmake_cross "$(fetch_source libjsoncpp)" "$work/jsoncpp" \
    -DJSONCPP_WITH_TESTS=OFF -DJSONCPP_WITH_POST_BUILD_UNITTEST=OFF \
    -DBUILD_STATIC_LIBS=ON -DBUILD_OBJECT_LIBS=OFF -DJSONCPP_WITH_PKGCONFIG_SUPPORT=ON
}

# minizip has only an autotools build; its five C files compile on their own.
build_minizip() {
  local dir f version
  dir="$(fetch_source minizip)"
  version="$(source_version minizip)"
  mkdir -p "$work/minizip" "$prefix/include/minizip" "$prefix/lib/pkgconfig"
  for f in ioapi iowin32 mztools unzip zip; do
    "$mingw-gcc-posix" -O2 -c "$dir/$f.c" -I"$dir" -o "$work/minizip/$f.o"
    cp "$dir/$f.h" "$prefix/include/minizip/"
  done
  cp "$dir/crypt.h" "$prefix/include/minizip/"
  rm -f "$prefix/lib/libminizip.a"
  "$mingw-ar" rcs "$prefix/lib/libminizip.a" "$work"/minizip/*.o
  cat >"$prefix/lib/pkgconfig/minizip.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include/minizip

Name: minizip
Description: Minizip zip file manipulation library
Version: ${version%%-*}
Libs: -L\${libdir} -lminizip
Libs.private: -l:libz.a
Cflags: -I\${includedir}
PC
}

build_googletest() {
  cmake_cross "$(fetch_source googletest)" "$work/googletest" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
}

build_divsufsort() {
  cmake_cross "$(fetch_source libdivsufsort)" "$work/divsufsort" \
    -DBUILD_EXAMPLES=OFF -DBUILD_DIVSUFSORT64=ON -DUSE_OPENMP=OFF
}
