#include "model/WholeFileWrite.h"

#include <cstdio>

#if JUCE_WINDOWS
#include <windows.h>
#endif

namespace ordo
{

namespace
{
    bool renameOver (const juce::File& from, const juce::File& to)
    {
#if JUCE_WINDOWS
        return ::MoveFileExW (from.getFullPathName().toWideCharPointer(), to.getFullPathName().toWideCharPointer(),
                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
        return std::rename (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) == 0;
#endif
    }
} // namespace

juce::Result writeFileWhole (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write)
{
    // Beside the target, so that the rename stays within one file system. Removed when it goes,
    // unless it has become the target by then.
    const juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
    juce::int64 length = 0;
    {
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk())
            return juce::Result::fail ("cannot write " + temporary.getFile().getFullPathName() + ": " +
                                       out.getStatus().getErrorMessage());
        if (! write (out))
            return juce::Result::fail ("could not write " + target.getFullPathName());
        out.flush();
        if (out.getStatus().failed())
            return juce::Result::fail ("could not write " + target.getFullPathName() + ": " +
                                       out.getStatus().getErrorMessage());
        length = out.getPosition();
    }

    // The stream drops a short write of its buffer without a word, which is how a full disk often
    // shows first: what reached the file is measured.
    if (temporary.getFile().getSize() != length)
        return juce::Result::fail ("could not write " + target.getFullPathName() + ": only " +
                                   juce::String (temporary.getFile().getSize()) + " of " + juce::String (length) +
                                   " bytes were written (is the disk full?)");

    for (int attempt = 0; attempt < 5; ++attempt)
    {
        if (attempt > 0)
            juce::Thread::sleep (100);
        if (renameOver (temporary.getFile(), target))
            return juce::Result::ok();
    }
    return juce::Result::fail ("could not replace " + target.getFullPathName());
}

} // namespace ordo
