#include "app/BrowserLaunch.h"
#include "app/AboutComponent.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace
{
/** Children of this process that have ended and that nothing waited for. */
std::vector<std::string> zombieChildren()
{
    std::vector<std::string> zombies;
    for (const auto& entry : std::filesystem::directory_iterator ("/proc"))
    {
        std::ifstream stat (entry.path() / "stat");
        std::string text;
        if (! std::getline (stat, text))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks and brackets, so read after the last ')'.
        const auto nameEnd = text.rfind (')');
        if (nameEnd == std::string::npos)
            continue;
        char state = 0;
        int parent = 0;
        if (std::sscanf (text.c_str() + nameEnd + 1, " %c %d", &state, &parent) == 2 && parent == getpid() &&
            state == 'Z')
            zombies.push_back (text.substr (0, nameEnd + 1));
    }
    return zombies;
}

void waitFor (const std::function<bool()>& condition)
{
    for (int i = 0; i < 500 && ! condition(); ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
}
} // namespace

TEST (BrowserLaunch, TheBrowserGetsTheAddressAsItIsAndNoProcessIsLeftBehind)
{
    juce::TemporaryFile folderName;
    const auto folder = folderName.getFile();
    ASSERT_TRUE (folder.createDirectory());
    const auto opened = folder.getChildFile ("opened");
    const auto injected = folder.getChildFile ("injected");
    const auto browser = folder.getChildFile ("browser");
    ASSERT_TRUE (browser.replaceWithText ("#!/bin/sh\nprintf '%s' \"$1\" > '" + opened.getFullPathName() + "'\n", false,
                                          false, "\n"));
    ASSERT_TRUE (browser.setExecutePermission (true));

    // Quotes, a command substitution and separators stay text: no shell reads the address.
    const auto address = "https://www.example.com/a b'c\"$(touch " + injected.getFullPathName() + ")`x`;&";
    ASSERT_TRUE (ordo::openInBrowser (address, { "/nonexistent/browser", browser.getFullPathName() }));

    waitFor ([&] { return opened.existsAsFile() && opened.getSize() > 0; });
    EXPECT_EQ (opened.loadFileAsString(), address);
    EXPECT_FALSE (injected.exists());

    std::this_thread::sleep_for (std::chrono::milliseconds (200));
    EXPECT_TRUE (zombieChildren().empty()) << zombieChildren().front();
    folder.deleteRecursively();
}

TEST (BrowserLaunch, WithoutABrowserNoProcessIsLeftBehind)
{
    ASSERT_TRUE (ordo::openInBrowser ("https://www.example.com/", { "/nonexistent/one", "/nonexistent/two" }));

    // The shell that finds no browser ends at once; the toolkit's own launch leaves it a zombie.
    std::this_thread::sleep_for (std::chrono::milliseconds (300));
    const auto zombies = zombieChildren();
    EXPECT_TRUE (zombies.empty()) << zombies.front();
}

TEST (BrowserLaunch, TheAboutBoxLinkOpensThroughIt)
{
    AboutComponent about;
    EXPECT_NE (dynamic_cast<ordo::BrowserLinkButton*> (about.getChildComponent (2)), nullptr);
}
