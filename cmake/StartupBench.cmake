# The start-up benchmark's two helpers (scripts/bench-startup): a bare JUCE window built with the
# editor's flags and JUCE library, and an observer that starts a program and times its first
# drawn frame. Neither is part of the normal build.
add_executable(ordo-bare-window EXCLUDE_FROM_ALL tools/startup-bench/BareWindow.cpp)
target_link_libraries(ordo-bare-window PRIVATE juce_gui ordo_flags)

find_package(X11)
if(TARGET X11::Xtst)
    add_executable(ordo-first-frame EXCLUDE_FROM_ALL tools/startup-bench/FirstFrame.cpp)
    target_link_libraries(ordo-first-frame PRIVATE X11::X11 X11::Xtst ordo_flags)
endif()
