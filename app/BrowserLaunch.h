#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ordo
{

/** The programs tried in turn to show a web page, as the toolkit tries them: the desktop's opener first. */
juce::StringArray defaultBrowserPrograms();

/**
    Shows the address with the first of the programs that succeeds, each given the address as its
    one argument (never read by a shell), and returns at once; false when no process could be
    started.

    The toolkit's own launch forks a shell that nothing waits for, so that shell stays a zombie
    for as long as the program runs, at once on a machine without a browser. Here the shell is a
    grandchild: the child that starts it ends straight away and is waited for (a moment, on the
    message thread), and the shell, now the system's, is reaped by it.
*/
bool openInBrowser (const juce::String& address, const juce::StringArray& programs = defaultBrowserPrograms());

/** A hyperlink that opens its address with openInBrowser. */
class BrowserLinkButton : public juce::HyperlinkButton
{
public:
    using juce::HyperlinkButton::HyperlinkButton;

protected:
    void clicked() override;
};

} // namespace ordo
