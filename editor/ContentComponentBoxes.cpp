/*
 * Keeps the selected control, the boxes that describe it and the maps in the device link in step.
 * A choice goes to the link first, and the boxes are then filled again from the link's state. The
 * selection has no variable of its own: it is the toggle state of the surface's buttons. Boxes are
 * filled without notification, so that a refresh does not come back as an edit. Edits and resets
 * end in changeDone, while undo and redo only renew the marks.
 */
#include "editor/ContentComponent.h"

#include "editor/ControllerPorts.h"
#include "model/Karvo.h"
#include "model/LabelTables.h"
#include "model/MappingTree.h"

// The panel's box routing: which control is selected, what the four editor boxes and the model
// and mode selectors show, and how a choice in a box reaches the control and the device link.

namespace
{
// Ids are the entry's index plus 1, which applyEdit relies on. The old entries have to go first,
// or the same ids would be added twice.
void fill (MapComboBox& box, const EditorBoxContent& content)
{
    box.clearEntries();
    for (int i = 0; i < content.entries.size(); ++i)
        box.addItem (content.entries[i], i + 1);
    box.getItemValues().addArray (content.itemValues);
    box.setSelectedItemIndex (content.selectedIndex, juce::dontSendNotification);
}
} // namespace

void ContentComponent::comboBoxChanged (juce::ComboBox* box)
{
    // The model box is a MapComboBox too, so it has to be caught before the cast below, which
    // would treat its choice as an edit of the selected control.
    if (box == &modelBox)
    {
        const auto index = modelBox.getSelectedId() - 1;
        if (index < 0)
            return;

        // Set only for a choice by hand; showModel changes the box silently and leaves this flag
        // alone.
        modelChosenByUser = true;
        surface.setKeyboardImage (index);
        link.setPid (productCodeOfModel (index));
    }
    else if (box == &modeBox)
    {
        if (modeBox.getSelectedItemIndex() < 0)
            return;

        // The mode goes to the link first, because refreshSurface reads both map and mode back
        // from there. Switching records no step of undo here.
        link.setCurrentMode (modeBox.getSelectedMode());
        refreshSurface();
        showMarks();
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
    // Without a selected control there is nothing to write to, and an id of 0 means the box shows
    // no choice.
    if (control == nullptr || v <= 0)
        return;

    // Some settings count from 0 and others from 1: the third entry (v = 3) is curve 2 but channel
    // 3, and for the keyboard octave 6.
    const auto e = v - 1;
    const auto id = control->getControlId();
    // Control 1 is the keyboard, for which the message box sets the octave and the sustain box the
    // transposition.
    const bool keyboard = id == 1;

    // One call into the device link, which writes the map and the block in one place.
    if (&box == &msgTypeBox)
        link.editControl (id, ControlSetting::curve, e);
    else if (&box == &channelBox)
        link.editControl (id, ControlSetting::channel, v);
    else if (&box == &messageBox)
        link.editControl (id, keyboard ? ControlSetting::octave : ControlSetting::value,
                          keyboard ? v + 3 : messageBox.getSelectedValue());
    else if (&box == &sustainBox)
        link.editControl (id, keyboard ? ControlSetting::transposition : ControlSetting::sustain, e);

    // The boxes show what is sent, also where an edit changed nothing (a mode without a map).
    showControlInEditor (*control);
    changeDone();
}

//==============================================================================
void ContentComponent::selectControl (MappableButton& control)
{
    // Clearing the others first keeps at most one control selected, which getSelectedControl
    // counts on when it returns the first it finds.
    deselectAllControls();
    control.setToggleState (true, juce::dontSendNotification);
    // The toolkit expects a component to be on screen when it takes the focus; a panel without a
    // display still selects.
    if (control.isShowing())
        control.grabKeyboardFocus();
    showControlInEditor (control);
}

// Null when no control is selected, which callers have to test for.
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
    return editorViewFor (control.getControlId(), link.getCurrentMode(), link.getParameterBlock());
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

// Leaves the marks alone: a caller that changed the maps has to follow with showMarks or
// changeDone.
void ContentComponent::refreshSurface()
{
    surface.bindControls (link.getCurrentMap());
    modeBox.showMode (link.getCurrentMode());

    if (auto* control = getSelectedControl())
        showControlInEditor (*control);
}

void ContentComponent::resetCurrentMap()
{
    link.resetCurrentMap();
    refreshSurface();
    // The reset is recorded like an edit, so it can be undone.
    changeDone();
}

void ContentComponent::changeDone()
{
    link.recordChange();
    showMarks();
}

void ContentComponent::showMarks()
{
    marksLabel.setText (EditMarks::describe (link.fileMark(), link.keyboardMark()), juce::dontSendNotification);
}

void ContentComponent::undoChange()
{
    // No changeDone here: recording the step back would make it a new change.
    if (link.undo())
        refreshSurface();
    showMarks();
}

void ContentComponent::redoChange()
{
    if (link.redo())
        refreshSurface();
    showMarks();
}

// A disabled control or an unknown id leaves the present selection as it is.
void ContentComponent::selectControlById (int controlId)
{
    for (auto* child : surface.getChildren())
        if (auto* control = dynamic_cast<MappableButton*> (child))
            if (control->getControlId() == controlId && control->isEnabled())
                return selectControl (*control);
}

//==============================================================================
void ContentComponent::showModel (int productCode)
{
    const auto index = modelIndexOf (productCode);
    // A code outside the family keeps the picture; the box then shows no model.
    surface.setKeyboardImage (index);
    modelBox.setSelectedItemIndex (index, juce::dontSendNotification);
}

// A port whose code belongs to no known model changes neither the link nor the picture.
void ContentComponent::adoptDetectedProduct()
{
    const auto code = productCodeOfPort (link.getOutputDeviceName());
    if (modelIndexOf (code) < 0)
        return;

    link.setPid (code);
    showModel (code);
}
