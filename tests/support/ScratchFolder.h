#pragma once

#include <juce_core/juce_core.h>

#if JUCE_LINUX
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace ordo::test
{

// A uid that no account needs: the owner of what a test makes as another user's.
constexpr uid_t otherUser = 4242;

inline bool runsAsRoot()
{
    return ::getuid() == 0;
}

/** A temporary folder (mode 0700) for one test, removed with all it holds. */
class ScratchFolder
{
public:
    ScratchFolder()
        : root (juce::File::createTempFile ("").withFileExtension (""))
    {
        root.createDirectory();
        ::chmod (path ("").c_str(), 0700);
    }
    ~ScratchFolder() { root.deleteRecursively(); }

    /** The path of a name inside it (the folder itself for an empty name). */
    std::string path (const std::string& name) const
    {
        return (name.empty() ? root : root.getChildFile (name)).getFullPathName().toStdString();
    }

    /** Makes a folder inside it with this mode and answers its path. */
    std::string folder (const std::string& name, mode_t mode) const
    {
        const auto made = path (name);
        ::mkdir (made.c_str(), 0700);
        ::chmod (made.c_str(), mode);
        return made;
    }

private:
    juce::File root;
};

} // namespace ordo::test
#endif
