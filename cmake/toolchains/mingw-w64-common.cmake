# What both mingw-w64 toolchain files share; each sets CMAKE_SYSTEM_PROCESSOR and
# TALSETUP_MINGW_TRIPLET, then includes this.
set(CMAKE_SYSTEM_NAME Windows)

# The POSIX thread model: its libstdc++ has std::mutex and std::thread, which the engine's
# stand-ins use (GCC 12's win32 model has neither). Its thread library is linked in statically.
set(CMAKE_C_COMPILER ${TALSETUP_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TALSETUP_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TALSETUP_MINGW_TRIPLET}-windres)
set(CMAKE_DLLTOOL ${TALSETUP_MINGW_TRIPLET}-dlltool)
set(CMAKE_OBJDUMP ${TALSETUP_MINGW_TRIPLET}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${TALSETUP_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
