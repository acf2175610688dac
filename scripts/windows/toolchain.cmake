# Cross-compiles for 64-bit Windows with mingw-w64 (posix threads, for std::thread).
# The dependencies come from one prefix made by scripts/windows/deps: pass it as
# -DORV_WIN_PREFIX=DIR or in the environment variable of the same name.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ORV_MINGW x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${ORV_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORV_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${ORV_MINGW}-windres)
set(CMAKE_AR /usr/bin/${ORV_MINGW}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB /usr/bin/${ORV_MINGW}-ranlib CACHE FILEPATH "")

if(NOT ORV_WIN_PREFIX AND DEFINED ENV{ORV_WIN_PREFIX})
    set(ORV_WIN_PREFIX $ENV{ORV_WIN_PREFIX})
endif()
# try_compile projects see the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ORV_WIN_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${ORV_MINGW})
if(ORV_WIN_PREFIX)
    list(PREPEND CMAKE_FIND_ROOT_PATH ${ORV_WIN_PREFIX})
    list(APPEND CMAKE_PREFIX_PATH ${ORV_WIN_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config reads the cross prefix only; the host's .pc files describe Linux libraries.
set(ENV{PKG_CONFIG_LIBDIR} "${ORV_WIN_PREFIX}/lib/pkgconfig:/usr/${ORV_MINGW}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# The static zlib, so nothing links zlib1.dll.
set(ZLIB_LIBRARY /usr/${ORV_MINGW}/lib/libz.a CACHE FILEPATH "")
set(ZLIB_INCLUDE_DIR /usr/${ORV_MINGW}/include CACHE PATH "")

# Qt's host tools (moc, rcc, uic) are Debian's own, of the same version.
set(QT_HOST_PATH /usr CACHE PATH "")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")

find_program(ORV_WINE wine)
if(ORV_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${ORV_WINE})
endif()
