#include "editor/ContentComponent.h"

#include "editor/ControllerPorts.h"
#include "editor/DeviceSelectComponent.h"
#include "model/Karvo.h"
#include "model/LabelTables.h"
#include "model/MappingTree.h"
#include "resources/Artwork.h"
#include "upgrader/wizard/FirmwareUpgradeComponent.h"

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

void fill (MapComboBox& box, const EditorBoxContent& content)
{
    box.clearEntries();
    for (int i = 0; i < content.entries.size(); ++i)
        box.addItem (content.entries[i], i + 1);
    box.getItemValues().addArray (content.itemValues);
    box.setSelectedItemIndex (content.selectedIndex, juce::dontSendNotification);
}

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
    productLogo = ordo::artwork::get ("prod.png");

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
}

ContentComponent::~ContentComponent()
{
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

//==============================================================================
void ContentComponent::buttonClicked (juce::Button* button)
{
    if (button == &connectButton)
        connect();
    else if (button == &sendButton)
        sendData();
    else if (button == &loadButton)
        loadFile();
    else if (button == &saveButton)
        saveFile();
    else if (button == &upgradeButton)
        startFirmwareUpgrade();
    else if (auto* control = dynamic_cast<MappableButton*> (button))
        if (control->getParentComponent() == &surface && control->isEnabled())
            selectControl (*control);
}

void ContentComponent::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &modelBox)
    {
        const auto index = modelBox.getSelectedId() - 1;
        if (index < 0)
            return;

        surface.setKeyboardImage (index);
        if (auto* link = Karvo::getInstance())
            link->setPid (productCodeOfModel (index));
    }
    else if (box == &modeBox)
    {
        if (modeBox.getSelectedItemIndex() < 0)
            return;

        if (auto* link = Karvo::getInstance())
            link->setCurrentMode (modeBox.getSelectedMode());
        refreshSurface();
    }
    else if (auto* editorBox = dynamic_cast<MapComboBox*> (box))
    {
        applyEdit (*editorBox);
    }
}

void ContentComponent::applyEdit (MapComboBox& box)
{
    auto* control = getSelectedControl();
    const auto v = box.getSelectedId();
    if (control == nullptr || v <= 0)
        return;

    const auto e = v - 1;
    const bool keyboard = control->getControlId() == 1;

    if (&box == &msgTypeBox)
    {
        control->setCurve (e);
        fill (messageBox, viewFor (*control).message);
    }
    else if (&box == &channelBox)
    {
        control->setChannel (v);
    }
    else if (&box == &messageBox)
    {
        if (keyboard)
            control->setOctave (v + 3);
        else
            control->setMessageValue (messageBox.getSelectedValue());
    }
    else if (&box == &sustainBox)
    {
        if (keyboard)
            control->setTransposition (e);
        else if (control->getControlId() == 2)
            control->setSustainPolarity (e);
    }
}

//==============================================================================
void ContentComponent::selectControl (MappableButton& control)
{
    deselectAllControls();
    control.setToggleState (true, juce::dontSendNotification);
    if (control.isShowing())
        control.grabKeyboardFocus();
    showControlInEditor (control);
}

MappableButton* ContentComponent::getSelectedControl()
{
    for (auto* child : surface.getChildren())
        if (auto* control = dynamic_cast<MappableButton*> (child))
            if (control->getToggleState())
                return control;

    return nullptr;
}

void ContentComponent::deselectAllControls()
{
    for (auto* child : surface.getChildren())
        if (auto* control = dynamic_cast<MappableButton*> (child))
            control->setToggleState (false, juce::dontSendNotification);
}

ControlEditorView ContentComponent::viewFor (MappableButton& control) const
{
    const auto mode = currentControlMode();
    return editorViewFor (control.getControlId(), control.getMessageType(), control.getSustainPolarity(), mode,
                          parameterBlock());
}

void ContentComponent::showControlInEditor (MappableButton& control)
{
    showView (viewFor (control));
}

void ContentComponent::showView (const ControlEditorView& view)
{
    msgTypeCaption.setText (view.msgTypeCaption, juce::dontSendNotification);
    messageCaption.setText (view.messageCaption, juce::dontSendNotification);
    sustainCaption.setText (view.sustainCaption, juce::dontSendNotification);

    msgTypeBox.setEnabled (view.msgType.enabled);
    channelBox.setEnabled (view.channel.enabled);
    messageBox.setEnabled (view.message.enabled);
    sustainBox.setEnabled (view.sustain.enabled);

    fill (channelBox, view.channel);
    fill (msgTypeBox, view.msgType);
    fill (messageBox, view.message);
    fill (sustainBox, view.sustain);
}

void ContentComponent::refreshSurface()
{
    surface.bindControls();
    modeBox.showMode (currentControlMode());

    if (auto* control = getSelectedControl())
        showControlInEditor (*control);
}

void ContentComponent::resetCurrentMap()
{
    if (auto* link = Karvo::getInstance())
    {
        const auto map = link->getCurrentMap();
        if (map.isValid())
            MappingTree (map).fillDefaults();
    }
    refreshSurface();
}

//==============================================================================
void ContentComponent::showModel (int productCode)
{
    const auto index = modelIndexOf (productCode);
    // A code outside the family keeps the picture; the box then shows no model.
    surface.setKeyboardImage (index);
    modelBox.setSelectedItemIndex (index, juce::dontSendNotification);
}

void ContentComponent::adoptDetectedProduct()
{
    const auto code = productCodeOfPort (selectedDeviceName());
    if (modelIndexOf (code) < 0)
        return;

    if (auto* link = Karvo::getInstance())
        link->setPid (code);
    showModel (code);
}

void ContentComponent::connect()
{
    if (selectedDeviceName().isEmpty())
        selectedDeviceName() = findDefaultDeviceName();

    DeviceSelectComponent chooser;
    const auto result = dialogs->runDeviceChooser (chooser, *this);

    if (result > 0)
        if (auto* link = Karvo::getInstance())
            link->setOutputDeviceName (chooser.getChosenName());

    adoptDetectedProduct();
}

void ContentComponent::sendData()
{
    if (selectedDeviceName().isEmpty())
    {
        selectedDeviceName() = findDefaultDeviceName();
        adoptDetectedProduct();
    }

    auto result = juce::Result::fail ("No device selected");
    if (auto* link = Karvo::getInstance())
    {
        link->setOutputDeviceName (selectedDeviceName());
        result = link->sendMapping();
    }

    dialogs->showWarning ("Send Mapping", result.failed() ? result.getErrorMessage() : juce::String ("Done!"));
}

void ContentComponent::loadFile()
{
    const auto file = dialogs->chooseMappingToLoad();
    if (file == juce::File())
        return;

    if (auto* link = Karvo::getInstance())
    {
        link->loadMapping (file);
        showModel (link->getPid());
    }
    refreshSurface();
}

void ContentComponent::saveFile()
{
    const auto file = dialogs->chooseMappingToSave();
    if (file == juce::File())
        return;

    if (auto* link = Karvo::getInstance())
        link->saveMapping (file);
}

void ContentComponent::openAboutBox()
{
    dialogs->openAboutBox (*this);
}

void ContentComponent::startFirmwareUpgrade()
{
    auto* link = Karvo::getInstance();
    orlo::runWizardDialogModal (link != nullptr ? link->getPid() : orlo::unknownProductCode, this, true, true);
}
