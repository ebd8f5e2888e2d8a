#include "app/BrowserLaunch.h"

#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace ordo
{

juce::StringArray defaultBrowserPrograms()
{
    return { "xdg-open",      "/etc/alternatives/x-www-browser",
             "firefox",       "mozilla",
             "google-chrome", "chromium-browser",
             "opera",         "konqueror" };
}

bool openInBrowser (const juce::String& address, const juce::StringArray& programs)
{
    // The address and the programs reach the shell as arguments, so no character of theirs is
    // ever read as shell syntax. Their messages ("not found", a browser's chatter) are not ours.
    const char* const script = "address=$1; shift; "
                               "for program do \"$program\" \"$address\" >/dev/null 2>&1 && exit 0; done; exit 1";

    // Everything the children need is made before forking: after fork() in a program with
    // threads, only async-signal-safe calls are allowed.
    std::vector<std::string> words { "/bin/sh", "-c", script, "vint-ordo-browser", address.toStdString() };
    for (const auto& program : programs)
        words.push_back (program.toStdString());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back (word.data());
    argv.push_back (nullptr);

    const pid_t child = fork();
    if (child < 0)
        return false;

    if (child == 0)
    {
        const pid_t shell = fork();
        if (shell == 0)
        {
            setsid();
            execv (argv[0], argv.data());
            _exit (127);
        }
        _exit (shell < 0 ? 1 : 0);
    }

    int status = 0;
    while (waitpid (child, &status, 0) < 0 && errno == EINTR)
    {
    }
    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}

void BrowserLinkButton::clicked()
{
    if (getURL().isWellFormed())
        openInBrowser (getURL().toString (true));
}

} // namespace ordo
