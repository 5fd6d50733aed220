# Cross-compiling for Windows (x86_64) with Debian's mingw-w64 (g++-mingw-w64-x86-64,
# binutils-mingw-w64): its headers and import libraries are the system the Windows build sees.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TALSETUP_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
