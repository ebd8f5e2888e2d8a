/*
 * Checks that edits of a control reach the mapping tree and from there the bytes of the parameter
 * block, and that the drawn surface is laid out and named as expected. The surface supplies
 * control ids, the model takes the edit by id, and the tests read the result back from the current
 * map and the block. An edit therefore depends on the current mode having a map.
 */
#include "EditorTestEnvironment.h"
#include "editor/MixerSection.h"
#include "model/ControlTables.h"
#include "model/Identifiers.h"

namespace
{
using editortest::EditorTest;

using Edit = ControlSetting;

// One edit and the two places where it must show: a property of the control in the tree and a byte
// in the block.
struct EditCase
{
    const char* what;
    ControlMode mode;
    MixerSection::Control control;
    Edit edit;
    // The argument need not equal the stored value: transposition takes the list position, so 4 is
    // stored as code 8, while octave takes the code itself.
    int argument;
    // Only the address is kept, so building the table does not read the identifier.
    const juce::Identifier* property;
    int storedValue;
    // Where the block changes: record group ('k' keys, 'p' pedal and wheel, 'j' knob), record, byte, new byte.
    char group;
    // The record number is not used for group 'k', which has a single record.
    int record, byte, expectedByte;
};

// Channels count from 1 in the tree and from 0 in the low half of the status byte: channel 16
// gives 0x9f for the keys and channel 3 gives 0xe2 for the pitch wheel. Sustain changes two bytes,
// so it has one case for each.
const EditCase editCases[] = {
    { "keyboard channel 16", ControlMode::cubase, MixerSection::keyboard, Edit::channel, 16, &ids::chan, 16, 'k', 0, 0,
      0x9f },
    { "keyboard curve 3", ControlMode::cubase, MixerSection::keyboard, Edit::curve, 2, &ids::curve, 2, 'k', 0, 3, 2 },
    { "keyboard octave +2", ControlMode::cubase, MixerSection::keyboard, Edit::octave, 10, &ids::octave, 10, 'k', 0, 1,
      10 },
    { "keyboard transposition 0", ControlMode::cubase, MixerSection::keyboard, Edit::transposition, 4,
      &ids::transposition, 8, 'k', 0, 2, 8 },
    { "pitch wheel channel 3", ControlMode::cubase, MixerSection::pitchWheel, Edit::channel, 3, &ids::chan, 3, 'p', 2,
      1, 0xe2 },
    { "expression value 7", ControlMode::logic, MixerSection::expressionInput, Edit::value, 7, &ids::value, 7, 'p', 1,
      2, 7 },
    { "sustain by loosening", ControlMode::cubase, MixerSection::sustainInput, Edit::sustain, 1, &ids::sustain, 1, 'p',
      0, 3, 127 },
    { "sustain by loosening, second byte", ControlMode::cubase, MixerSection::sustainInput, Edit::sustain, 1,
      &ids::sustain, 1, 'p', 0, 4, 0 },
    { "knob channel in a user mode", ControlMode::userDefined, MixerSection::knobUpperHalf, Edit::channel, 3,
      &ids::chan, 3, 'j', 0, 1, 0xb2 },
    { "knob value in HUI mode", ControlMode::proTools, MixerSection::knobLowerHalf, Edit::value, 20, &ids::value, 20,
      'j', 1, 2, 20 },
    // Reaper, Studio One, Reason and Bitwig send knob edits as every other mode does.
    { "knob channel in Studio One", ControlMode::studioOne, MixerSection::knobUpperHalf, Edit::channel, 3, &ids::chan,
      3, 'j', 0, 1, 0xb2 },
    { "knob value in Bitwig", ControlMode::bitwig, MixerSection::knobLowerHalf, Edit::value, 99, &ids::value, 99, 'j',
      1, 2, 99 },
};

// Any group letter other than 'k' and 'p' reads the knob records.
juce::uint8 blockByte (const ParameterBlock& block, char group, int record, int byte)
{
    switch (group)
    {
        case 'k':
            return block.keysRecord[(size_t) byte];
        case 'p':
            return block.pedalWheelRecords[(size_t) record][(size_t) byte];
        default:
            return block.jogWheelRecords[(size_t) record][(size_t) byte];
    }
}

} // namespace

class MappableButtonTest : public EditorTest
{
};

// All cases run on one model, and earlier edits stay in place. The second sustain case repeats the
// edit before it and looks at the other byte.
TEST_F (MappableButtonTest, EachEditWritesTheTreeAndTheBlockFollows)
{
    for (const auto& c : editCases)
    {
        SCOPED_TRACE (c.what);
        // Knob edits in modes without a default map need one: give every case a map of its mode.
        auto modes = link().getModesTree();
        // A ValueTree refers to shared data, so the map added here is in the model itself. The
        // check avoids a second map for the same mode, and the null undo manager keeps the
        // addition out of the undo history.
        if (! modes.getChildWithProperty (ids::mode, modeKey (c.mode)).isValid())
            modes.appendChild (MappingTree (c.mode).getTree(), nullptr);

        link().setCurrentMode (c.mode);

        MixerSection surface;
        auto& button = surface.getControl (c.control);
        const auto id = button.getControlId();
        // Control ids start at 1 and the enum at 0, so keyboard is id 1 and knobLowerHalf id 7.
        ASSERT_EQ (id, (int) c.control + 1);

        link().editControl (id, c.edit, c.argument);

        EXPECT_EQ ((int) currentControl (id).getProperty (*c.property), c.storedValue);
        // The test writes only through editControl; the block has to follow without a further
        // call. The cast makes a failure print numbers instead of characters.
        EXPECT_EQ ((int) blockByte (link().getParameterBlock(), c.group, c.record, c.byte), c.expectedByte);
    }
}

TEST_F (MappableButtonTest, RebindingFollowsTheNewCurrentMap)
{
    MixerSection surface;
    auto& pitch = surface.getControl (MixerSection::pitchWheel);
    // Refers to the node of the map in use now, so it can still be read after the mode has
    // changed.
    const auto nuendoPitch = currentControl (4);

    link().setCurrentMode (ControlMode::logic);
    surface.bindControls (link().getCurrentMap());
    link().editControl (pitch.getControlId(), ControlSetting::channel, 9);

    EXPECT_EQ ((int) currentControl (4).getProperty (ids::chan), 9);
    // The map of the earlier mode keeps channel 1, so the edit went to the new map alone.
    EXPECT_EQ ((int) nuendoPitch.getProperty (ids::chan), 1);
    EXPECT_EQ (pitch.getMessageType(), MessageType::pitch);

    // A mode without a map leaves the controls bound to nothing: they keep their ids, and edits
    // reach neither a map nor the block.
    const auto modesBefore = link().getModesTree().createCopy();
    link().setCurrentMode (ControlMode::reason);
    surface.bindControls (link().getCurrentMap());
    EXPECT_EQ (pitch.getControlId(), 4);
    link().editControl (pitch.getControlId(), ControlSetting::channel, 5);
    link().editControl (surface.getControl (MixerSection::keyboard).getControlId(), ControlSetting::octave, 12);
    // The logic map had channel 9 for the pitch wheel. A block equal to the built-in one shows
    // that the switch dropped this value and that the two edits wrote nothing.
    EXPECT_EQ (link().getParameterBlock(), ParameterBlock::builtIn());
    link().setCurrentMode (ControlMode::logic);
    // The copy taken earlier is a deep one, so an edit that had reached any map would show up
    // here.
    EXPECT_TRUE (link().getModesTree().isEquivalentTo (modesBefore));
}

TEST_F (MappableButtonTest, SurfaceNamesItsControlsAndKeepsTheDisplayKeysOutOfReach)
{
    MixerSection surface;
    // The surface has no parent here to give it a size, so the layout is run by hand before
    // positions are read.
    surface.resized();

    const char* names[] = { "Keyboard",         "Sustain pedal input", "Expression pedal input", "Pitch wheel",
                            "Modulation wheel", "Knob, upper half",    "Knob, lower half" };
    for (int i = 0; i < MixerSection::numSelectableControls; ++i)
    {
        auto& button = surface.getControl ((MixerSection::Control) i);
        EXPECT_EQ (button.getTooltip(), juce::String (names[i]));
        EXPECT_EQ (button.getTitle(), juce::String (names[i]));
        EXPECT_EQ (button.getControlId(), i + 1);
        EXPECT_EQ (button.findColour (juce::TextButton::buttonOnColourId),
                   juce::Colour (MappableButton::selectionColour));
    }

    EXPECT_EQ (surface.getControl (MixerSection::keyboard).getBounds(), juce::Rectangle<int> (247, 54, 675, 174));
    EXPECT_EQ (surface.getControl (MixerSection::knobLowerHalf).getBounds(), juce::Rectangle<int> (84, 62, 76, 37));

    int displayKeys = 0;
    // The display keys are the disabled buttons among the children. They must let clicks pass
    // through as well as being disabled.
    for (auto* child : surface.getChildren())
        if (auto* button = dynamic_cast<MappableButton*> (child))
            if (! button->isEnabled())
            {
                ++displayKeys;
                bool clicks = true, childClicks = true;
                button->getInterceptsMouseClicks (clicks, childClicks);
                EXPECT_FALSE (clicks);
            }
    // The count also keeps the loop from passing just because it found no such button.
    EXPECT_EQ (displayKeys, 4);

    // Pictures lie under the buttons that cover them.
    const auto& children = surface.getChildren();
    // JUCE paints children in order, so a lower index lies further back. Without any picture the
    // result would be the end of the list, and the comparison below would fail.
    const auto firstPicture = std::find_if (
        children.begin(), children.end(), [] (auto* c) { return dynamic_cast<juce::ImageComponent*> (c) != nullptr; });
    EXPECT_LT (firstPicture - children.begin(),
               surface.getIndexOfChildComponent (&surface.getControl (MixerSection::keyboard)));
    int lastPicture = -1;
    for (int i = 0; i < children.size(); ++i)
        if (dynamic_cast<juce::ImageComponent*> (children[i]) != nullptr)
            lastPicture = i;
    // The last picture must still come before the lower knob half, or it would cover that button.
    EXPECT_LT (lastPicture, surface.getIndexOfChildComponent (&surface.getControl (MixerSection::knobLowerHalf)));

    // Captions sit centred under their controls.
    juce::StringArray captionPlaces;
    for (auto* child : surface.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            captionPlaces.add (label->getText() + "@" + label->getBounds().toString());
    // A place reads x, y, width and height: "Sus" starts at 719 and is 40 wide, so its centre is
    // at 739.
    EXPECT_TRUE (captionPlaces.contains ("Sus@719 272 40 13"));
    EXPECT_TRUE (captionPlaces.contains ("Pitch@71 270 40 13"));
    EXPECT_TRUE (captionPlaces.contains ("Octa+@135 187 40 13"));

    surface.setKeyboardImage (4);
    EXPECT_EQ (surface.getKeyboardImageIndex(), 4);
    surface.setKeyboardImage (7);
    // An index without a picture is ignored: 7 leaves picture 4 in place.
    EXPECT_EQ (surface.getKeyboardImageIndex(), 4);
}
