/*
 * Builds the About box and the dialog that shows it. The constructor fills in and styles the child
 * components, then sets a fixed size, which makes JUCE call resized() to place them; paint() only
 * fills the background behind them. showAboutBox() lets prepareAboutDialog() set the options, then
 * launches the dialog, which owns the component from there on.
 */
#include "app/AboutComponent.h"

#include "app/AppIdentity.h"
#include "resources/MakerIdentity.h"

namespace
{
const juce::Colour background { 0xff222222 };
const juce::Colour lightText { 0xffeeeeee };
constexpr int noticeX = 13;
constexpr int linkX = 393;

// The three false flags mean that neither a click nor a double click opens an editor, so the
// labels stay plain text.
void styleLabel (juce::Label& label, const juce::Font& font, juce::Justification justification)
{
    label.setFont (font);
    label.setJustificationType (justification);
    label.setEditable (false, false, false);
    label.setColour (juce::Label::textColourId, lightText);
    label.setColour (juce::TextEditor::textColourId, lightText);
    label.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
}

// The notice's width follows its character count (fixed once per run), but never cuts the
// maker's name off: five pixels a character is narrower than the text in most typefaces.
// It also stops short of the link.
int noticeWidth (const juce::Label& label)
{
    static const int byCharacters = (int) ((float) AboutComponent::noticeText().length() * 15.0f * 0.33333334f);
    const auto border = label.getBorderSize();
    const int needed =
        (int) std::ceil (label.getFont().getStringWidthFloat (label.getText())) + border.getLeftAndRight();
    // The cap is 393 - 13 - 8 = 372 pixels, leaving a gap of 8 before the link. A notice of 40
    // characters gets 40 * 5 = 200 by count, or its measured width if that is larger.
    return juce::jmin (juce::jmax (byCharacters, needed), linkX - noticeX - 8);
}
} // namespace

juce::String AboutComponent::noticeText()
{
    return juce::String (juce::CharPointer_UTF8 ("\xc2\xa9 2014-2019 ")) + ordo::identity::makerName;
}

// The version text has no space before the build number: build 35 reads "Build35".
AboutComponent::AboutComponent()
    : nameLabel ("new label", TRANS (ordo::identity::applicationName))
    , noticeLabel ("NoticeLabel", TRANS (noticeText()))
    , webLink (TRANS ("About Us"), juce::URL (ordo::identity::makerWebSite))
    , versionLabel ("VersionLabel", TRANS (juce::String ("v") + ordo::identity::versionNumber + " Build" +
                                           juce::String (ordo::identity::buildNumber).toUpperCase()))
{
    addAndMakeVisible (nameLabel);
    styleLabel (
        nameLabel,
        juce::Font (juce::Font::getDefaultSansSerifFontName(), 50.0f, juce::Font::plain).withTypefaceStyle ("Bold"),
        juce::Justification::centred);

    addAndMakeVisible (noticeLabel);
    styleLabel (noticeLabel, juce::Font (15.0f, juce::Font::plain).withTypefaceStyle ("Regular"),
                juce::Justification::centredLeft);

    addAndMakeVisible (webLink);
    webLink.setTooltip (ordo::identity::makerWebSite);
    webLink.setColour (juce::HyperlinkButton::textColourId, juce::Colour (0xffff0000));

    addAndMakeVisible (versionLabel);
    styleLabel (versionLabel, juce::Font (18.0f, juce::Font::plain).withTypefaceStyle ("Regular"),
                juce::Justification::centred);

    // Stays last: setSize() runs resized() at once, and noticeWidth() there measures the notice
    // with the font the label has by then.
    setSize (500, 278);
}

void AboutComponent::paint (juce::Graphics& g)
{
    g.fillAll (background);
}

void AboutComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    // At the fixed width of 500 the name starts at 250 - 240 = 10 and ends at y = 128, where the
    // version line begins.
    nameLabel.setBounds (w / 2 - 240, 72, 480, 56);
    noticeLabel.setBounds (noticeX, 243, noticeWidth (noticeLabel), 24);
    webLink.setBounds (linkX, h - 36, 94, 24);
    versionLabel.setBounds (w / 2 - 234, 128, 150, 24);
}

void prepareAboutDialog (juce::DialogWindow::LaunchOptions& options, juce::Component* centreAround)
{
    options.dialogTitle = TRANS ("About") + " " + ordo::identity::applicationName;
    // The options own the new component until the launch passes it to the dialog window, so no
    // caller deletes it.
    options.content.setOwned (new AboutComponent());
    options.componentToCentreAround = centreAround;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = false;
    options.resizable = false;
    options.useBottomRightCornerResizer = false;
}

void showAboutBox (juce::Component* centreAround)
{
    juce::DialogWindow::LaunchOptions options;
    prepareAboutDialog (options, centreAround);
    options.launchAsync();
}
