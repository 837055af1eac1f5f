# Cross-building for another Debian architecture (TAVLORN_CROSS_ARCH: arm64,
# armhf, ...) with Debian's cross compilers (crossbuild-essential-ARCH) and
# that architecture's libraries, installed beside this machine's
# (dpkg --add-architecture ARCH, then libarchive-dev:ARCH and
# libgtest-dev:ARCH). Programs built this way run under qemu-user.
if(NOT TAVLORN_CROSS_ARCH)
  message(FATAL_ERROR "TAVLORN_CROSS_ARCH names the Debian architecture to build for")
endif()
# The toolchain file is read again for each compiler check: it needs the setting there too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TAVLORN_CROSS_ARCH)

# Debian's names for the architecture: aarch64-linux-gnu and aarch64 for
# arm64, arm-linux-gnueabihf and arm for armhf.
foreach(variable GNU_TYPE GNU_CPU)
  execute_process(COMMAND dpkg-architecture -a${TAVLORN_CROSS_ARCH} -qDEB_HOST_${variable}
                  OUTPUT_VARIABLE tavlorn_${variable} OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
endforeach()

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${tavlorn_GNU_CPU})
set(CMAKE_C_COMPILER ${tavlorn_GNU_TYPE}-gcc)
set(CMAKE_CXX_COMPILER ${tavlorn_GNU_TYPE}-g++)
# Its libraries stand in /usr/lib/<GNU type>, beside this machine's own.
set(CMAKE_LIBRARY_ARCHITECTURE ${tavlorn_GNU_TYPE})

# Tests, and GoogleTest's listing of them, run through qemu-user (qemu-aarch64,
# qemu-arm), which finds the architecture's C library where multiarch puts it.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${tavlorn_GNU_CPU})
