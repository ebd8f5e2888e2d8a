// A bare JUCE application with one empty window of the editor's size and kind: the yardstick the
// start-up benchmark (scripts/bench-startup) measures the editor against, built with the same flags
// and the same JUCE library.

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
class BareWindowApp : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Bare JUCE Window"; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        window = std::make_unique<juce::DocumentWindow> ("Bare JUCE Window", juce::Colour (0xffeeeeee),
                                                         juce::DocumentWindow::minimiseButton |
                                                             juce::DocumentWindow::closeButton);
        window->setUsingNativeTitleBar (true);
        auto content = std::make_unique<juce::Component>();
        content->setSize (979, 473);
        window->setContentOwned (content.release(), true);
        window->centreWithSize (window->getWidth(), window->getHeight());
        window->setVisible (true);
    }

    void shutdown() override { window = nullptr; }

private:
    std::unique_ptr<juce::DocumentWindow> window;
};
} // namespace

START_JUCE_APPLICATION (BareWindowApp)
