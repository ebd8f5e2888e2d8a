# The Windows programs' resources: the program icon (drawn by tools/artwork, committed in
# packaging/icons) and a version resource with project()'s version, in each of the two programs.
enable_language(RC)
# The system's interpreter: a version manager's shim costs seconds on a busy machine.
find_program(ORDO_PYTHON3 python3 HINTS /usr/bin REQUIRED)
set(ORDO_MAKER "Orlotech Sound")

set(ORDO_ICON_FILE "${CMAKE_BINARY_DIR}/windows/vint-ordo.ico")
set(ORDO_ICON_PICTURES)
foreach(size 16 24 32 48 64 128 256)
    list(APPEND ORDO_ICON_PICTURES "${CMAKE_SOURCE_DIR}/packaging/icons/${size}x${size}.png")
endforeach()
add_custom_command(OUTPUT "${ORDO_ICON_FILE}"
    COMMAND "${ORDO_PYTHON3}" "${CMAKE_SOURCE_DIR}/cmake/windows/make_ico.py" "${ORDO_ICON_FILE}" ${ORDO_ICON_PICTURES}
    DEPENDS "${CMAKE_SOURCE_DIR}/cmake/windows/make_ico.py" ${ORDO_ICON_PICTURES}
    VERBATIM)
add_custom_target(ordo_windows_icon DEPENDS "${ORDO_ICON_FILE}")

foreach(program vint-ordo vint-ordo-cli)
    set(ORDO_PROGRAM "${program}")
    if(program STREQUAL "vint-ordo")
        set(ORDO_PROGRAM_DESCRIPTION "Tastrobox Vint Ordo")
    else()
        set(ORDO_PROGRAM_DESCRIPTION "Tastrobox Vint Ordo command-line tool")
    endif()
    configure_file("${CMAKE_SOURCE_DIR}/cmake/windows/program.rc.in" "${CMAKE_BINARY_DIR}/windows/${program}.rc" @ONLY)
    target_sources(${program} PRIVATE "${CMAKE_BINARY_DIR}/windows/${program}.rc")
    set_source_files_properties("${CMAKE_BINARY_DIR}/windows/${program}.rc" PROPERTIES OBJECT_DEPENDS "${ORDO_ICON_FILE}")
    add_dependencies(${program} ordo_windows_icon)
endforeach()
