# Test files of the unit areas that are about Linux facilities (XDG folders, /proc,
# fork, Unix sockets, descriptor calls, fontconfig's font folder) and stay out of the
# Windows build; the platform layer's Windows side has tests of its own in
# unit/platform_win32 (font registration among them).
set(orv_linux_only_tests
    unit/app/GameProcessTest.cpp
    unit/base/FileUtilTest.cpp
    unit/config/ApplySettingsTest.cpp
    unit/diff/ApplyToolTest.cpp
    unit/manifest/HashPriorityTest.cpp
    unit/manifest/Md5PipeTest.cpp
    unit/patch/KeptTuplesTest.cpp
    unit/platform/AutostartTest.cpp
    unit/platform/DiskTest.cpp
    unit/platform/FileReadTest.cpp
    unit/platform/FileSpaceTest.cpp
    unit/platform/InstanceLockTest.cpp
    unit/platform/IoPriorityTest.cpp
    unit/platform/LargeMemoryTest.cpp
    unit/platform/LocaleTest.cpp
    unit/platform/OpenUrlTest.cpp
    unit/platform/PathsTest.cpp
    unit/platform/ProcessTest.cpp
    unit/platform/RuntimeDirTest.cpp
    unit/platform/SignalsTest.cpp
    unit/platform/SystemInfoTest.cpp
    unit/platform/ThreadPriorityTest.cpp
    unit/platform/WindowEndpointTest.cpp
    unit/platform/WindowFrameTest.cpp
    unit/platform/WindowPeerUidTest.cpp
    unit/selfupdate/FontInstallTest.cpp
    unit/uikit_automation/AutomationSocketTest.cpp
    unit/update/EnterGameStateTest.cpp
)
list(TRANSFORM orv_linux_only_tests PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)

# The tests are listed when ctest runs, in the wine prefix scripts/windows/test sets up,
# not while building. A first wine start in a fresh prefix takes seconds.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
set(orv_discovery_timeout 120)

# Offscreen Qt on Windows finds no system fonts; the Qt tests load these (scripts/setup
# installs them).
set(ORV_TEST_FONT_DIR /usr/share/fonts/truetype/dejavu)
