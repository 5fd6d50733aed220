# Cross-compiling for Windows (i686) with Debian's mingw-w64 (g++-mingw-w64-i686,
# binutils-mingw-w64): its headers and import libraries are the system the Windows build sees.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TALSETUP_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
