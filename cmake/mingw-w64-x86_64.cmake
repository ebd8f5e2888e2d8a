# Cross-building for 64-bit Windows with Debian's MinGW-w64 compilers (POSIX thread model, which
# std::thread and std::mutex need). scripts/build-windows passes this file; ORDO_MINGW_PREFIX names
# the folder where scripts/deps installed the static libraries Debian packages no MinGW build of.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ORDO_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ORDO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ORDO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ORDO_MINGW_TRIPLET}-windres)

# Libraries, headers and CMake packages come from the MinGW tree and the private prefix only;
# programs run during the build (juceaide, python3) are the build machine's.
set(ORDO_MINGW_PREFIX "" CACHE PATH "Folder holding the MinGW builds of libpng, libjpeg and expat")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ORDO_MINGW_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${ORDO_MINGW_TRIPLET} ${ORDO_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The toolkit's CMake support is the build machine's (Debian's juce-modules-source); its module
# sources compile for either system.
if(NOT JUCE_DIR)
    file(GLOB ORDO_HOST_JUCE_DIRS /usr/lib/*/cmake/JUCE-7.*)
    list(GET ORDO_HOST_JUCE_DIRS 0 ORDO_HOST_JUCE_DIR)
    set(JUCE_DIR "${ORDO_HOST_JUCE_DIR}" CACHE PATH "The toolkit's CMake package folder")
endif()

# The C and C++ runtimes linked in, so that the programs need nothing but Windows' own DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Lets ctest run the test programs: through Wine, in the prefix and on the display the caller set.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../tests/windows/run-in-wine.sh")
