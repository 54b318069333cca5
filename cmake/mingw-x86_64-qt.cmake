# Cross-compiling Qt and the Qt program for 64-bit Windows with Debian's
# mingw-w64. Unlike the core tests' toolchain (mingw-x86_64.cmake), nothing is
# linked statically: Qt's DLLs and the program share one C++ runtime, whose
# DLLs ship beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# The posix thread model: std::thread and std::mutex, which the win32 model
# of GCC 12 lacks.
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# A Qt built for Windows lies outside the compiler's root: the caller adds its
# folder (-DCMAKE_FIND_ROOT_PATH=...).
list(APPEND CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# GCC 12 warns falsely about "literal" + std::string at -O2 (its bug 105651).
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict")
