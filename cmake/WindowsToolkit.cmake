# What the toolkit's GUI modules need in the MinGW build. They are compiled from their sources
# (juce_gui in CMakeLists.txt), so the link libraries their module targets would declare are
# named here; the image libraries are the static builds scripts/deps makes (scripts/mingw-libraries).
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)

target_link_libraries(juce_gui
    PUBLIC juce_base
    PRIVATE PNG::PNG JPEG::JPEG ZLIB::ZLIB dxgi)

# The toolkit's JPEG code and the MinGW headers disagree on libjpeg's `boolean`: the folder's
# jpeglib.h settles it before the real one is read.
target_include_directories(juce_gui BEFORE PRIVATE "${CMAKE_SOURCE_DIR}/cmake/windows/jpeg")

# The GUI module's one source file holds more sections than the plain object format allows.
target_compile_options(juce_gui PRIVATE -Wa,-mbig-obj)

# expat, built static as the others, declares its functions as coming from a DLL unless told.
add_compile_definitions(XML_STATIC)
