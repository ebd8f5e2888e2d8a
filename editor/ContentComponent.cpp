/*
 * Sets the panel up around the device link it is given: the constructor fills the children from
 * the link's present state, registers the panel as their listener and subscribes to port changes
 * last. From then on, box choices, clicks and keys end in methods that act on the link. Port
 * changes take a detour through the async updater, so that they are handled on the message thread.
 * The mouse handlers and the painting share the hover flag and the pointer position. The
 * destructor ends the subscriptions before the members go.
 */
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
// Both rows hang from the fixed panel height of 473, not from getHeight(): the boxes sit at y =
// 398 and the commands at y = 440, whatever size the panel is given.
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

/** The letter of a key, in upper case whichever case the platform reports it in (Shift held or not). */
juce::juce_wchar letterOf (const juce::KeyPress& key)
{
    return juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode());
}
} // namespace

ContentComponent::ContentComponent (std::unique_ptr<EditorDialogs> dialogsToUse, Karvo& deviceLink,
                                    ordo::midi::MidiPortLayer& portLayer)
    : dialogs (std::move (dialogsToUse))
    , link (deviceLink)
    , ports (portLayer)
{
    // The caller must hand dialogs over: they are used later without a test for null, and this
    // check runs in debug builds only.
    jassert (dialogs != nullptr);

    makerLogo = ordo::artwork::get ("OrloLogo.png");
    productLogo = ordo::artwork::get ("prod.png", ordo::artwork::mainDisplayScale());

    // The first child added is the lowest in the stacking order. The surface's bounds reach down
    // under the boxes and commands, which have to lie above it to be seen and clicked.
    addAndMakeVisible (surface);

    addAndMakeVisible (modelBox);
    modelBox.addListener (this);
    // Ids start at 1 because the toolkit keeps 0 for "nothing selected"; comboBoxChanged takes the
    // 1 off again to get the model's index.
    modelBox.addItemList (modelNames(), 1);

    surface.bindControls (link.getCurrentMap());

    // A link that already has an output port keeps it, together with its product code. Otherwise a
    // default port is picked, and its code replaces the stored one only when it belongs to a known
    // model: a negative index means it does not.
    if (link.getOutputDeviceName().isEmpty())
    {
        link.setOutputDeviceName (findDefaultDeviceName (ports.getOutputNames()));
        const auto code = productCodeOfPort (link.getOutputDeviceName());
        if (modelIndexOf (code) >= 0)
            link.setPid (code);
    }

    // Reads the code back from the link, so the stored model shows when no port supplied one.
    showModel (link.getPid());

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

    // These boxes take no keyboard focus, so that after a choice the keys still reach the panel's
    // shortcuts.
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
    modeBox.showMode (link.getCurrentMode());

    // Only text and tooltip are set here; the listener is added further down, where the commands
    // are found by their type.
    const std::tuple<CommandButton*, const char*, const char*> commands[] = {
        { &saveButton, "Save File", "Save File (Ctrl+S)" },
        { &loadButton, "Load File", "Load File (Ctrl+O)" },
        { &sendButton, "Send Data", "Send Data (Ctrl+Return)" },
        { &upgradeButton, "Firmware Upgrade", "Firmware Upgrade" },
        { &connectButton, "Connect", "Connect" }
    };
    for (const auto& [button, text, tooltip] : commands)
    {
        button->setButtonText (text);
        button->setTooltip (tooltip);
        addAndMakeVisible (button);
    }

    marksLabel.setFont (juce::Font (11.0f));
    marksLabel.setColour (juce::Label::textColourId, juce::Colour (0xff444444));
    marksLabel.setJustificationType (juce::Justification::centredLeft);
    marksLabel.setTooltip ("Whether the mapping differs from the last file saved or loaded, and from what was last "
                           "sent to the keyboard (Ctrl+Z undoes, Ctrl+Shift+Z redoes)");
    addAndMakeVisible (marksLabel);

    // The toolkit flips the toggle before it calls onClick, so the handler reads the new state.
    // This button is a plain TextButton, which the search for commands below passes over, hence
    // its own handler.
    monitorButton.setClickingTogglesState (true);
    monitorButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff6655a8));
    monitorButton.setTooltip ("Show or hide what the keyboard sends");
    monitorButton.setWantsKeyboardFocus (false);
    monitorButton.onClick = [this] { setMonitorShown (monitorButton.getToggleState()); };
    addAndMakeVisible (monitorButton);

    monitor.onControlTouched = [this] (int controlId) { selectControlById (controlId); };
    // Added without being made visible: the monitor starts hidden, in step with its button, whose
    // toggle starts off.
    addChildComponent (monitor);

    // Has to run after the commands were added, since it looks for them among the children. A new
    // CommandButton gets its listener here without further code, but the destructor names each
    // one.
    for (auto* child : getChildren())
        if (auto* command = dynamic_cast<CommandButton*> (child))
            command->addListener (this);

    // The controls are children of the surface, not of the panel, so the loop above does not meet
    // them.
    for (auto* child : surface.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child))
            button->addListener (this);

    // A tooltip window needs a screen; the panel also runs headless in tests.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        tooltips = std::make_unique<juce::TooltipWindow> (this);

    // The panel itself takes the focus; without it keyPressed would not see the shortcuts.
    setWantsKeyboardFocus (true);
    // The change from an empty size makes the toolkit call resized(), which places the children.
    setSize (width, height);
    showMarks();
    listenToKeyboard();

    // Shown once the window is up: a settings file unreadable at start is told before anything else.
    link.tellSettingsProblemsTo (
        [safe = juce::Component::SafePointer<ContentComponent> (this)] (const juce::String& text)
        {
            juce::MessageManager::callAsync (
                [safe, text]
                {
                    // The safe pointer turns null when the panel is deleted, so a message still
                    // queued at that moment does nothing.
                    if (safe != nullptr)
                        safe->dialogs->showWarning ("Settings", text);
                });
        });

    // Called on whatever thread the port layer learns of a change: only hand it over from there.
    ports.setPortListChangedCallback ([this] { triggerAsyncUpdate(); });
    // A keyboard already waiting in firmware-upgrade mode is offered once the window shows.
    triggerAsyncUpdate();
}

ContentComponent::~ContentComponent()
{
    // Once this returns the port layer no longer calls us; a call already handed over is dropped.
    ports.setPortListChangedCallback ({});
    // Must follow the clearing of the callback: in the opposite order a port change between the
    // two calls could leave a new update pending.
    cancelPendingUpdate();
    link.tellSettingsProblemsTo ({});

    for (auto* child : surface.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child))
            button->removeListener (this);

    // The commands are listed by name here; one added to the panel has to be added to this list as
    // well.
    for (auto* button : { &saveButton, &loadButton, &sendButton, &upgradeButton, &connectButton })
        button->removeListener (this);

    for (auto* box : { &modelBox, &msgTypeBox, &channelBox, &messageBox, &sustainBox })
        box->removeListener (this);
    modeBox.removeListener (this);
}

//==============================================================================
juce::Rectangle<int> ContentComponent::makerLogoArea() const
{
    // Whole-number halves: the 175 x 51 picture gets an area of 87 x 25 at (34, 10). Painting,
    // hovering and clicking all ask for this one area, so the picture and its active spot stay
    // together.
    return { 34, 10, makerLogoWidth / 2, makerLogoHeight / 2 };
}

void ContentComponent::paint (juce::Graphics& g)
{
    g.fillAll (panelColour);

    // At the panel's width of 979 this spans x = 26 to 953, the same right margin of 26 that the
    // layout uses.
    const juce::Rectangle<float> surfaceArea (26.0f, 50.0f, (float) (getWidth() - 52), 286.0f);
    g.setColour (surfaceFill);
    g.fillRoundedRectangle (surfaceArea, 15.0f);
    g.setColour (surfaceOutline);
    g.drawRoundedRectangle (surfaceArea, 15.0f, 2.0f);

    if (makerLogo.isValid())
        g.drawImage (makerLogo, makerLogoArea().toFloat());

    // Centred on the fixed x = 465, not on the panel's width: the left edge is 465 - 144 = 321.
    if (productLogo.isValid())
        g.drawImage (
            productLogo,
            juce::Rectangle<int> (465 - productLogoWidth / 2, 8, productLogoWidth, productLogoHeight).toFloat());

    if (logoHovered)
    {
        // Starts at the pointer and reaches 10 above and 10 below it.
        const juce::Rectangle<float> hint (mousePosition.x, mousePosition.y - 10.0f, 51.8f, 20.0f);
        g.setColour (hintFill);
        g.fillRoundedRectangle (hint, 5.0f);
        g.setColour (juce::Colours::black);
        // Text is drawn in whole pixels. With the pointer at (40.5, 22.5) the hint starts at
        // (40.5, 12.5) and its text area at (40, 12), 51 wide and 20 high.
        const juce::Rectangle<int> textArea ((int) std::floor (hint.getX()), (int) std::floor (hint.getY()),
                                             (int) std::floor (hint.getWidth()), (int) std::floor (hint.getHeight()));
        g.drawText ("About..", textArea, juce::Justification::centred, true);
    }
}

void ContentComponent::resized()
{
    const auto w = getWidth();

    // With w = 979 the box runs from 803 to 953.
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
    // A caption starts 20 above its box but is 22 high, so it overlaps the box's top by 2.
    for (const auto& [caption, box] : captioned)
        caption->setBounds (box->getX(), box->getY() - 20, box->getWidth(), 22);

    upgradeButton.setBounds (65, commandY, 94, 23);
    connectButton.setBounds (343, commandY, 94, 23);
    sendButton.setBounds (449, commandY, 94, 23);
    loadButton.setBounds (555, commandY, 94, 23);
    saveButton.setBounds (661, commandY, 94, 23);
    monitorButton.setBounds (w - 26 - 94, commandY, 94, 23);
    // Fills the gap between the upgrade button, which ends at 159, and the connect button, which
    // starts at 343, with 6 free on either side.
    marksLabel.setBounds (165, commandY - 4, 172, 31);

    // Over the right end of the surface, below the model box: the controls stay in sight.
    monitor.setBounds (w - 26 - 330, 50, 330, boxY - 20 - 6 - 50);

    surface.setBounds (0, 8 + productLogoHeight, w, getHeight());
}

//==============================================================================
void ContentComponent::mouseMove (const juce::MouseEvent& event)
{
    mousePosition = event.getEventRelativeTo (this).position;
    logoHovered = makerLogoArea().toFloat().contains (mousePosition);
    // Repainted on each move, because the hint follows the pointer and has to vanish once it
    // leaves the logo.
    repaint();
}

void ContentComponent::mouseExit (const juce::MouseEvent&)
{
    // The toolkit also reports an exit when the pointer passes from the panel onto a child, so the
    // hint does not stay behind there.
    logoHovered = false;
    repaint();
}

void ContentComponent::mouseDown (const juce::MouseEvent& event)
{
    if (! makerLogoArea().toFloat().contains (event.getEventRelativeTo (this).position))
        return;

    // Takes the hint down first, so that it is not left painted while the About box is open.
    logoHovered = false;
    repaint();
    openAboutBox();
}

bool ContentComponent::keyPressed (const juce::KeyPress& key)
{
    // The command modifier is Cmd on macOS and Ctrl elsewhere. A combination not listed here
    // returns false and stays available to the parents.
    if (key.getModifiers().isCommandDown())
    {
        const auto letter = letterOf (key);
        // Shift has to be tested before the plain Z, which would otherwise take Ctrl+Shift+Z as an
        // undo.
        if (letter == 'Z' && key.getModifiers().isShiftDown())
            redoChange();
        else if (letter == 'Z')
            undoChange();
        else if (letter == 'Y')
            redoChange();
        else if (letter == 'S')
            saveFile();
        else if (letter == 'O')
            loadFile();
        else if (key.getKeyCode() == juce::KeyPress::returnKey)
            sendData();
        else
            return false;
        return true;
    }

    // Reached only without the command modifier, so Ctrl+R resets nothing, while Shift+R does.
    if (isRKey (key))
        resetCurrentMap();
    else if (key.getKeyCode() == juce::KeyPress::F1Key)
        openAboutBox();

    // Never consumed: the window closes the program on Escape and must see every key.
    return false;
}
