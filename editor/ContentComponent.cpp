#include "editor/ContentComponent.h"

#include "editor/ControllerPorts.h"
#include "midi/MidiPortLayer.h"
#include "model/Karvo.h"
#include "model/LabelTables.h"
#include "resources/Artwork.h"

// The panel's construction, look and input: painting, layout, the logo's hover hint and the
// keys. ContentComponentBoxes.cpp routes the editor boxes; ContentComponentCommands.cpp runs
// the commands.

namespace
{
constexpr int boxY = ContentComponent::height - 75;
constexpr int commandY = ContentComponent::height - 33;
constexpr int productLogoWidth = 289;
constexpr int productLogoHeight = 37;
constexpr int makerLogoWidth = 175;
constexpr int makerLogoHeight = 51;

const juce::Colour panelColour (0xffeeeeee);
const juce::Colour surfaceFill (0xffc8c8c8);
const juce::Colour surfaceOutline (0xffbbbbbb);
const juce::Colour hintFill (0xdfffffff);

bool isRKey (const juce::KeyPress& key)
{
    // The R key, whichever letter case the platform reports it in.
    const auto code = key.getKeyCode();
    return code == 'R' || code == 'r';
}
} // namespace

ContentComponent::ContentComponent (std::unique_ptr<EditorDialogs> dialogsToUse)
    : dialogs (std::move (dialogsToUse))
{
    jassert (dialogs != nullptr);

    makerLogo = ordo::artwork::get ("OrloLogo.png");
    productLogo = ordo::artwork::get ("prod.png", ordo::artwork::mainDisplayScale());

    addAndMakeVisible (surface);

    addAndMakeVisible (modelBox);
    modelBox.addListener (this);
    modelBox.addItemList (modelNames(), 1);

    auto* link = Karvo::getInstance();

    if (selectedDeviceName().isEmpty())
    {
        selectedDeviceName() = findDefaultDeviceName();
        const auto code = productCodeOfPort (selectedDeviceName());
        if (link != nullptr && modelIndexOf (code) >= 0)
            link->setPid (code);
    }

    showModel (link != nullptr ? link->getPid() : firstModelProductCode);

    const std::pair<juce::Label*, const char*> captions[] = { { &msgTypeCaption, "Msg Type" },
                                                              { &channelCaption, "Channel" },
                                                              { &messageCaption, "Message" },
                                                              { &sustainCaption, "Sustain" },
                                                              { &modeCaption, "Control Mode" } };
    for (const auto& [caption, text] : captions)
    {
        caption->setText (text, juce::dontSendNotification);
        caption->setColour (juce::Label::textColourId, juce::Colours::black);
        caption->setJustificationType (juce::Justification::centred);
        addAndMakeVisible (caption);
    }

    for (auto* box : { &msgTypeBox, &channelBox, &messageBox, &sustainBox })
    {
        addAndMakeVisible (box);
        box->addListener (this);
        box->setWantsKeyboardFocus (false);
    }

    // Without it a Logic user could reach the Logic map only through a mapping file.
    addAndMakeVisible (modeBox);
    modeBox.addListener (this);
    modeBox.setWantsKeyboardFocus (false);
    modeBox.setTooltip ("Control Mode");
    modeBox.setTitle ("Control Mode");

    const std::pair<CommandButton*, const char*> commands[] = { { &saveButton, "Save File" },
                                                                { &loadButton, "Load File" },
                                                                { &sendButton, "Send Data" },
                                                                { &upgradeButton, "Firmware Upgrade" },
                                                                { &connectButton, "Connect" } };
    for (const auto& [button, text] : commands)
    {
        button->setButtonText (text);
        addAndMakeVisible (button);
    }

    for (auto* child : getChildren())
        if (auto* command = dynamic_cast<CommandButton*> (child))
            command->addListener (this);

    for (auto* child : surface.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child))
            button->addListener (this);

    // A tooltip window needs a screen; the panel also runs headless in tests.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        tooltips = std::make_unique<juce::TooltipWindow> (this);

    setWantsKeyboardFocus (true);
    setSize (width, height);

    // Called on whatever thread the port layer learns of a change: only hand it over from there.
    ordo::midi::ports().setPortListChangedCallback ([this] { triggerAsyncUpdate(); });
    // A keyboard already waiting in firmware-upgrade mode is offered once the window shows.
    triggerAsyncUpdate();
}

ContentComponent::~ContentComponent()
{
    // Once this returns the port layer no longer calls us; a call already handed over is dropped.
    ordo::midi::ports().setPortListChangedCallback ({});
    cancelPendingUpdate();

    for (auto* child : surface.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child))
            button->removeListener (this);

    for (auto* button : { &saveButton, &loadButton, &sendButton, &upgradeButton, &connectButton })
        button->removeListener (this);

    for (auto* box : { &modelBox, &msgTypeBox, &channelBox, &messageBox, &sustainBox })
        box->removeListener (this);
    modeBox.removeListener (this);
}

//==============================================================================
juce::Rectangle<int> ContentComponent::makerLogoArea() const
{
    return { 34, 10, makerLogoWidth / 2, makerLogoHeight / 2 };
}

void ContentComponent::paint (juce::Graphics& g)
{
    g.fillAll (panelColour);

    const juce::Rectangle<float> surfaceArea (26.0f, 50.0f, (float) (getWidth() - 52), 286.0f);
    g.setColour (surfaceFill);
    g.fillRoundedRectangle (surfaceArea, 15.0f);
    g.setColour (surfaceOutline);
    g.drawRoundedRectangle (surfaceArea, 15.0f, 2.0f);

    if (makerLogo.isValid())
        g.drawImage (makerLogo, makerLogoArea().toFloat());

    if (productLogo.isValid())
        g.drawImage (
            productLogo,
            juce::Rectangle<int> (465 - productLogoWidth / 2, 8, productLogoWidth, productLogoHeight).toFloat());

    if (logoHovered)
    {
        const juce::Rectangle<float> hint (mousePosition.x, mousePosition.y - 10.0f, 51.8f, 20.0f);
        g.setColour (hintFill);
        g.fillRoundedRectangle (hint, 5.0f);
        g.setColour (juce::Colours::black);
        const juce::Rectangle<int> textArea ((int) std::floor (hint.getX()), (int) std::floor (hint.getY()),
                                             (int) std::floor (hint.getWidth()), (int) std::floor (hint.getHeight()));
        g.drawText ("About..", textArea, juce::Justification::centred, true);
    }
}

void ContentComponent::resized()
{
    const auto w = getWidth();

    modelBox.setBounds (w - 176, 16, 150, 22);
    msgTypeBox.setBounds (120, boxY, 110, 22);
    channelBox.setBounds (260, boxY, 110, 22);
    messageBox.setBounds (400, boxY, 200, 22);
    sustainBox.setBounds (630, boxY, 110, 22);
    // The mode selector continues the row of boxes, its right edge in line with the model box.
    modeBox.setBounds (770, boxY, w - 26 - 770, 22);

    const std::pair<juce::Label*, juce::Component*> captioned[] = { { &msgTypeCaption, &msgTypeBox },
                                                                    { &channelCaption, &channelBox },
                                                                    { &messageCaption, &messageBox },
                                                                    { &sustainCaption, &sustainBox },
                                                                    { &modeCaption, &modeBox } };
    for (const auto& [caption, box] : captioned)
        caption->setBounds (box->getX(), box->getY() - 20, box->getWidth(), 22);

    upgradeButton.setBounds (65, commandY, 94, 23);
    connectButton.setBounds (343, commandY, 94, 23);
    sendButton.setBounds (449, commandY, 94, 23);
    loadButton.setBounds (555, commandY, 94, 23);
    saveButton.setBounds (661, commandY, 94, 23);

    surface.setBounds (0, 8 + productLogoHeight, w, getHeight());
}

//==============================================================================
void ContentComponent::mouseMove (const juce::MouseEvent& event)
{
    mousePosition = event.getEventRelativeTo (this).position;
    logoHovered = makerLogoArea().toFloat().contains (mousePosition);
    repaint();
}

void ContentComponent::mouseExit (const juce::MouseEvent&)
{
    logoHovered = false;
    repaint();
}

void ContentComponent::mouseDown (const juce::MouseEvent& event)
{
    if (! makerLogoArea().toFloat().contains (event.getEventRelativeTo (this).position))
        return;

    logoHovered = false;
    repaint();
    openAboutBox();
}

bool ContentComponent::keyPressed (const juce::KeyPress& key)
{
    if (isRKey (key))
        resetCurrentMap();
    else if (key.getKeyCode() == juce::KeyPress::F1Key)
        openAboutBox();

    // Never consumed: the window closes the program on Escape and must see every key.
    return false;
}
