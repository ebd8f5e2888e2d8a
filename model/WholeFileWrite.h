#pragma once

#include <functional>
#include <juce_core/juce_core.h>

namespace ordo
{

/**
    Writes a file whole: the bytes go to a new file beside it, which then takes the file's name in
    one rename, so that anyone reading the file finds either all of the old bytes or all of the
    new ones, and a failure or a crash part-way leaves the old file as it was.

    The rename is rename(2) on Linux and MoveFileExW with MOVEFILE_REPLACE_EXISTING on Windows. The
    toolkit's own Windows replace (ReplaceFile, then a delete followed by a move when that fails)
    can leave no file at all under the name for a moment, or for good after a crash.

    `write` fills the stream and returns false when it could not; a rename that meets a file held
    open by another program (a virus scanner, a reader) is tried again a few times.
*/
juce::Result writeFileWhole (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write);

} // namespace ordo
