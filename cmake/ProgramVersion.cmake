# The version both programs report, the package and the metainfo carry: project()'s version.
configure_file("${CMAKE_SOURCE_DIR}/cmake/ProgramVersion.h.in" "${CMAKE_BINARY_DIR}/generated/ProgramVersion.h" @ONLY)

# Every layer that could report the version sits on the port layer.
target_include_directories(ordo_midi PUBLIC "${CMAKE_BINARY_DIR}/generated")
