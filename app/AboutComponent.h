#pragma once

#include "app/BrowserLaunch.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The About box: program name, version and build, the maker's notice and a link to its web site. */
class AboutComponent : public juce::Component
{
public:
    AboutComponent();

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The one-line notice naming the maker and its years. */
    static juce::String noticeText();

private:
    juce::Label nameLabel;
    juce::Label noticeLabel;
    ordo::BrowserLinkButton webLink;
    juce::Label versionLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutComponent)
};

/** Fills in the About box's dialog: owned content, Escape closes, own title bar, fixed size. */
void prepareAboutDialog (juce::DialogWindow::LaunchOptions& options, juce::Component* centreAround);

/** Opens the About box without blocking the caller; the dialog deletes itself when closed. */
void showAboutBox (juce::Component* centreAround);
