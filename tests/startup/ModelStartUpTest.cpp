/*
 * Checks that constructing a ProgramContext brings back what an earlier run stored, and that
 * destroying it writes the settings unless told not to. Each test first plants known settings
 * through the fixture's link, then builds a second, separate context over them. Results are read
 * from that context's link or from the settings file itself.
 */
#include "startup/ModelStartUp.h"
#include "model/Identifiers.h"
#include "model/KarvoFixture.h"
#include "model/LabelTables.h"
#include "model/MappingTree.h"
#include "model/SettingsLocation.h"

/** The start-up every program shares: labels, start-up map, device link with the stored settings. */
class ModelStartUp : public KarvoFixture
{
protected:
    /** Leaves settings behind as an earlier run would: Logic current with the octave at +4, product 144. */
    void storeEarlierRun()
    {
        link().setPid (144);
        link().setCurrentMode (ControlMode::logic);
        // Comes after the mode change so that the octave lands in the Logic map; +4 is held as 12.
        MappingTree (link().getCurrentMap()).getControlById (1).setProperty (ids::octave, 12, nullptr);
        restart();
        // A failed ASSERT here leaves only this helper, and the calling test carries on.
        ASSERT_TRUE (settingsFile().existsAsFile());
    }

    juce::String storedModes() const
    {
        juce::PropertiesFile stored (settingsFile(), ordo::settingsOptions());
        return stored.getValue ("modes");
    }
};

TEST_F (ModelStartUp, FillsTheLabelsBuildsTheStartUpMapAndReadsTheSettings)
{
    storeEarlierRun();
    // Still blank here, so labels found later come from the context.
    EXPECT_EQ (valueLabelTable (2)[5], "");

    ordo::startup::ProgramContext program (std::make_unique<ordo::test::SwappablePortLayer>());
    auto& started = program.link();

    ASSERT_NE (program.getStartUpMap(), nullptr);
    EXPECT_EQ (program.getStartUpMap()->getMode(), ControlMode::cubase);
    for (int typeIndex : { 2, 3 })
        EXPECT_EQ (valueLabelTable (typeIndex)[64], "--");
    EXPECT_EQ (started.getCurrentMode(), ControlMode::logic);
    EXPECT_EQ (started.getPid(), 144);

    // What the first "Send Data" after a restart sends is the stored mapping.
    auto expected = ParameterBlock::builtIn();
    expected.keysRecord[1] = 12;
    EXPECT_EQ (started.getParameterBlock(), expected);
}

TEST_F (ModelStartUp, WritesTheSettingsAtExitUnlessTheProgramSaysNot)
{
    for (const bool writeSettingsAtExit : { true, false })
    {
        // Repeated each pass, because the first leaves 142 in the file and would spoil the second
        // comparison.
        storeEarlierRun();
        const auto before = storedModes();

        ordo::startup::StartUpChoices choices;
        choices.writeSettingsAtExit = writeSettingsAtExit;
        {
            // The inner scope destroys the context before the file is read again.
            ordo::startup::ProgramContext program (std::make_unique<ordo::test::SwappablePortLayer>(), choices);
            program.link().setPid (142);
        }

        EXPECT_EQ (storedModes() == before, ! writeSettingsAtExit) << writeSettingsAtExit;
        EXPECT_EQ (storedModes().contains ("pid=\"142\""), writeSettingsAtExit) << writeSettingsAtExit;
    }
}
