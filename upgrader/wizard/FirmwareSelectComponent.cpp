/*
 * Lets the user pick one entry of a firmware list from a drop-down box and confirm or cancel. List
 * position ties the parts together: the constructor adds one item per child in order, and the
 * getters turn the selected index back into that child. The buttons hand the outcome to the
 * chooser dialog helpers, and the step that opened the dialog then reads the chosen entry.
 */
#include "upgrader/wizard/FirmwareSelectComponent.h"

#include "upgrader/catalogue/CatalogueIdentifiers.h"
#include "upgrader/catalogue/FirmwareServer.h"
#include "upgrader/wizard/WizardDialogWindow.h"
#include "upgrader/wizard/WizardLayout.h"

namespace orlo
{

FirmwareSelectComponent::FirmwareSelectComponent (const juce::ValueTree& firmwareList)
    : firmwares (firmwareList)
{
    addAndMakeVisible (okButton);
    addAndMakeVisible (cancelButton);
    addAndMakeVisible (versionBox);

    for (int i = 0; i < firmwares.getNumChildren(); ++i)
    {
        const auto entry = firmwares.getChild (i);
        // Item ids start at 1 because a ComboBox keeps 0 for "nothing selected": entry 0 gets id
        // 1.
        versionBox.addItem (entry[catalogueIds::name].toString() + " v" + entry[catalogueIds::version].toString(),
                            i + 1);
    }
    versionBox.setSelectedItemIndex (0, juce::sendNotificationAsync);

    okButton.addListener (this);
    cancelButton.addListener (this);
    versionBox.addListener (this);

    setSize (wizard::chooserWidth, wizard::chooserHeight);
}

FirmwareSelectComponent::~FirmwareSelectComponent()
{
    versionBox.removeListener (this);
    cancelButton.removeListener (this);
    okButton.removeListener (this);
}

juce::ValueTree FirmwareSelectComponent::getSelectedEntry() const
{
    const int index = versionBox.getSelectedItemIndex();
    // The index is -1 when nothing is selected, as with an empty list; callers then get an invalid
    // tree.
    if (index < 0 || index >= firmwares.getNumChildren())
        return {};
    return firmwares.getChild (index);
}

juce::URL FirmwareSelectComponent::getSelectedUrl() const
{
    const auto entry = getSelectedEntry();
    if (! entry.isValid())
        return {};
    return juce::URL (firmwareDownloadAddress (entry));
}

void FirmwareSelectComponent::resized()
{
    const auto layout = wizard::layoutChooser (getWidth(), getHeight());
    versionBox.setBounds (layout.comboBox);
    okButton.setBounds (layout.okButton);
    cancelButton.setBounds (layout.cancelButton);
}

void FirmwareSelectComponent::buttonClicked (juce::Button* button)
{
    if (button == &cancelButton)
    {
        // choose() accepts only a result of 1, so 0 counts as no choice.
        cancelChooserDialog (*this, 0);
    }
    else if (button == &okButton)
    {
        confirmChooserDialog (*this);
    }
}

} // namespace orlo
