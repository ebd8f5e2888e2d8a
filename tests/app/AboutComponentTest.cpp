/*
 * Checks the about box from the outside: its children's texts, places, fonts and colours, the
 * options of the dialog that shows it, and its rendered pixels. The children are found by index,
 * so their order in the component is part of what is tested. Each test builds its own box or its
 * own dialog options and shares no state with the others. The rendering test can also leave a
 * picture behind.
 */
#include "app/AboutComponent.h"
#include "resources/MakerIdentity.h"

#include <gtest/gtest.h>

namespace
{
// One row of the expected layout: the child at this index, with its name, text and bounds inside
// the box.
struct ChildCase
{
    int index;
    const char* componentName;
    const char* text;
    juce::Rectangle<int> bounds;
};

// A child of another kind gives a marker text, so a wrong type shows up as a readable mismatch in
// the comparison and not as a crash.
juce::String textOf (juce::Component* child)
{
    if (auto* label = dynamic_cast<juce::Label*> (child))
        return label->getText();
    if (auto* button = dynamic_cast<juce::Button*> (child))
        return button->getButtonText();
    return "<not a label or button>";
}
} // namespace

TEST (AboutComponent, ChildrenHaveTheirTextsAndPlaces)
{
    AboutComponent about;
    ASSERT_EQ (about.getBounds(), juce::Rectangle<int> (0, 0, 500, 278));
    // The count is asserted because the rows below use indices 0 to 3 and dereference what they
    // find.
    ASSERT_EQ (about.getNumChildComponents(), 4);

    const auto notice = AboutComponent::noticeText();
    auto* noticeLabel = dynamic_cast<juce::Label*> (about.getChildComponent (1));
    ASSERT_NE (noticeLabel, nullptr);

    // Five pixels a character at least, widened so the whole notice shows, and clear of the link.
    const int textWidth = (int) std::ceil (noticeLabel->getFont().getStringWidthFloat (notice)) +
                          noticeLabel->getBorderSize().getLeftAndRight();
    const int noticeWidth = noticeLabel->getWidth();
    EXPECT_GE (noticeWidth, notice.length() * 5);
    EXPECT_GE (noticeWidth, textWidth);
    // The label starts at x = 13 and the link at x = 393, so the notice may be at most 380 pixels
    // wide.
    EXPECT_LE (13 + noticeWidth, 393);

    // The notice's width depends on the font's measurements, so its row takes the width found
    // above; the other bounds are fixed numbers.
    const ChildCase cases[] = {
        { 0, "new label", "Tastrobox Vint Ordo", { 10, 72, 480, 56 } },
        { 1, "NoticeLabel", notice.toRawUTF8(), { 13, 243, noticeWidth, 24 } },
        { 2, "About Us", "About Us", { 393, 242, 94, 24 } }, // a button is named by its text
        { 3, "VersionLabel", "v1.18 Build35", { 16, 128, 150, 24 } },
    };

    for (const auto& c : cases)
    {
        // Names the row in a failure message, since the checks in the loop share their lines.
        SCOPED_TRACE (c.text);
        auto* child = about.getChildComponent (c.index);
        EXPECT_TRUE (child->isVisible());
        EXPECT_EQ (child->getName(), juce::String (c.componentName));
        EXPECT_EQ (textOf (child), juce::String::fromUTF8 (c.text));
        EXPECT_EQ (child->getBounds(), c.bounds);
    }
}

TEST (AboutComponent, NoticeLinkFontsAndColours)
{
    AboutComponent about;
    auto* name = dynamic_cast<juce::Label*> (about.getChildComponent (0));
    auto* notice = dynamic_cast<juce::Label*> (about.getChildComponent (1));
    auto* link = dynamic_cast<juce::HyperlinkButton*> (about.getChildComponent (2));
    auto* version = dynamic_cast<juce::Label*> (about.getChildComponent (3));
    // Each cast gives null for a missing child or one of another type; stopping here keeps the
    // checks below from using a null pointer.
    ASSERT_TRUE (name != nullptr && notice != nullptr && link != nullptr && version != nullptr);

    EXPECT_TRUE (AboutComponent::noticeText().contains (ordo::identity::makerName));
    EXPECT_EQ (link->getURL().toString (false), juce::String (ordo::identity::makerWebSite));
    EXPECT_EQ (link->getTooltip(), juce::String (ordo::identity::makerWebSite));
    EXPECT_TRUE (juce::String (ordo::identity::makerWebSite).startsWith ("https://www.example.com/"));
    EXPECT_EQ (link->findColour (juce::HyperlinkButton::textColourId), juce::Colour (0xffff0000));

    // What differs between the three labels; the colours and the lack of editing are the same for
    // all and are checked in the loop.
    struct LabelCase
    {
        juce::Label* label;
        float height;
        bool bold;
        juce::Justification justification;
    };
    const LabelCase labels[] = { { name, 50.0f, true, juce::Justification::centred },
                                 { notice, 15.0f, false, juce::Justification::centredLeft },
                                 { version, 18.0f, false, juce::Justification::centred } };
    for (const auto& c : labels)
    {
        SCOPED_TRACE (c.label->getName());
        EXPECT_FLOAT_EQ (c.label->getFont().getHeight(), c.height);
        // The style is compared by name, so a bold font must report "Bold" and a plain one
        // "Regular".
        EXPECT_EQ (c.label->getFont().getTypefaceStyle(), juce::String (c.bold ? "Bold" : "Regular"));
        EXPECT_EQ (c.label->getJustificationType(), c.justification);
        EXPECT_FALSE (c.label->isEditableOnSingleClick() || c.label->isEditableOnDoubleClick());
        EXPECT_EQ (c.label->findColour (juce::Label::textColourId), juce::Colour (0xffeeeeee));
        // An alpha of zero: the editor's background colour is fully transparent.
        EXPECT_EQ (c.label->findColour (juce::TextEditor::backgroundColourId), juce::Colour (0x00000000));
    }
}

TEST (AboutComponent, DialogOptionsOwnTheBoxAndCloseOnEscape)
{
    juce::DialogWindow::LaunchOptions options;
    prepareAboutDialog (options, nullptr);
    EXPECT_EQ (options.dialogTitle, "About Tastrobox Vint Ordo");
    EXPECT_NE (dynamic_cast<AboutComponent*> (options.content.get()), nullptr);
    // The options hold the box through an owning pointer, so it is deleted with them even though
    // this test never launches the dialog.
    EXPECT_TRUE (options.content.willDeleteObject());
    EXPECT_TRUE (options.escapeKeyTriggersCloseButton);
    EXPECT_FALSE (options.useNativeTitleBar);
    EXPECT_FALSE (options.resizable);
    EXPECT_FALSE (options.useBottomRightCornerResizer);
}

// Renders the box so it can be looked at: ORDO_SNAPSHOT_DIR names the folder for the picture.
TEST (AboutComponent, RendersOnItsDarkBackground)
{
    AboutComponent about;
    const auto image = about.createComponentSnapshot (about.getLocalBounds());
    ASSERT_EQ (image.getWidth(), 500);
    // A pixel near the corner, clear of the children's bounds, shows the bare background.
    EXPECT_EQ (image.getPixelAt (2, 2), juce::Colour (0xff222222));

    // Some light text must have been drawn where the program name sits.
    int lightPixels = 0;
    // Row 100 is the middle of the name label, which spans y = 72 to 128. The text colour 0xee has
    // a brightness of about 0.93 and the background 0x22 about 0.13, so 0.8 counts the strokes and
    // leaves out the background and most blended edges.
    for (int x = 10; x < 490; ++x)
        lightPixels += image.getPixelAt (x, 100).getBrightness() > 0.8f ? 1 : 0;
    EXPECT_GT (lightPixels, 20);

    if (const auto dir = juce::SystemStats::getEnvironmentVariable ("ORDO_SNAPSHOT_DIR", {}); dir.isNotEmpty())
    {
        juce::File file = juce::File (dir).getChildFile ("about.png");
        // A FileOutputStream appends to a file that exists, so an older picture has to go first or
        // the new one would be written behind it.
        file.deleteFile();
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out));
    }
}
