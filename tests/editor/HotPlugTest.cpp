/*
 * Runs a panel over fake ports that are replugged during the test and checks the output port, PID,
 * model box and picture. A replug shows its effect after the message loop has run, so the tests
 * wait with dispatchUntil or settle before they compare.
 */
#include "PanelTestSupport.h"

using editortest::PanelTest;

// The panel as keyboards come and go while it runs: the port layer tells it from another
// thread, the panel takes it up on the message thread.

TEST_F (PanelTest, APluggedKeyboardTakesTheModelBoxAndPictureAndReceivesTheMapping)
{
    usePorts ({ "Midi Through Port-0" });
    // PID 143 selects the 5 Vint beforehand, so the panel starts with a known model while no
    // keyboard is connected.
    link().setPid (143);
    auto panel = makePanel();
    ASSERT_EQ (link().getOutputDeviceName(), "");
    ASSERT_EQ (selectedText (panel->getModelBox()), "Tastrobox 5Vint");

    ports->replug ({ "Midi Through Port-0", "Tastrobox 8 Vint" }, { "Midi Through Port-0", "Tastrobox 8 Vint" });
    ASSERT_TRUE (dispatchUntil ([&] { return selectedText (panel->getModelBox()) == "Tastrobox 8Vint"; }));
    // Picture and PID go together: the 8 Vint has 4 and 145, the 3 Vint below 0 and 141.
    EXPECT_EQ (panel->getSurface().getKeyboardImageIndex(), 4);
    EXPECT_EQ (link().getPid(), 145);
    EXPECT_EQ (link().getOutputDeviceName(), "Tastrobox 8 Vint");

    click (*panel, panel->getSendButton());
    EXPECT_EQ (script.warnings, juce::StringArray ("Send Mapping: Done!"));
    ASSERT_EQ (sent->size(), 42u);
    EXPECT_EQ ((*sent)[1].port, "Tastrobox 8 Vint");
    // The last two of these five bytes are the PID in 7-bit halves, high half first: 145 is 1 *
    // 128 + 17, hence 01 11.
    EXPECT_TRUE (juce::String::toHexString ((*sent)[1].message.getRawData(), 5).endsWith ("01 11"));

    // Unplugged, the port is forgotten and the model stays; the next keyboard is followed again.
    ports->replug ({ "Midi Through Port-0" }, { "Midi Through Port-0" });
    ASSERT_TRUE (dispatchUntil ([&] { return link().getOutputDeviceName().isEmpty(); }));
    EXPECT_EQ (selectedText (panel->getModelBox()), "Tastrobox 8Vint");

    ports->replug ({ "Tastrobox 3 Vint" }, { "Tastrobox 3 Vint" });
    ASSERT_TRUE (dispatchUntil ([&] { return selectedText (panel->getModelBox()) == "Tastrobox 3Vint"; }));
    EXPECT_EQ (panel->getSurface().getKeyboardImageIndex(), 0);
    EXPECT_EQ (link().getPid(), 141);
}

TEST_F (PanelTest, AKeyboardChosenWithConnectOrAModelPickedByHandStays)
{
    usePorts ({ "Tastrobox 3 Vint", "Tastrobox 6 Vint" });
    {
        auto panel = makePanel();
        script.chooser = [] (DeviceSelectComponent& chooser)
        {
            // The list sends no notification, so the choice is made by the confirm button alone.
            chooser.getPortList().setSelectedItemIndex (1, juce::dontSendNotification);
            chooser.buttonClicked (&chooser.getConfirmButton());
            return 1;
        };
        click (*panel, panel->getConnectButton());
        ASSERT_EQ (link().getOutputDeviceName(), "Tastrobox 6 Vint");

        ports->replug ({ "Tastrobox 8 Vint" }, { "Tastrobox 8 Vint" });
        // The chosen port is gone and then back beside another keyboard; the choice must hold
        // through both changes.
        ports->replug ({ "Tastrobox 8 Vint", "Tastrobox 6 Vint" }, { "Tastrobox 8 Vint", "Tastrobox 6 Vint" });
        settle();
        EXPECT_EQ (link().getOutputDeviceName(), "Tastrobox 6 Vint");
        EXPECT_EQ (link().getPid(), 144);
        EXPECT_EQ (panel->getSurface().getKeyboardImageIndex(), 3);
    }

    // Forgets the port chosen above, so that the next panel is free to follow a keyboard.
    link().setOutputDeviceName ({});
    usePorts ({});
    auto panel = makePanel();
    choose (panel->getModelBox(), 2);
    ports->replug ({ "Tastrobox 8 Vint" }, { "Tastrobox 8 Vint" });
    ASSERT_TRUE (dispatchUntil ([&] { return link().getOutputDeviceName() == "Tastrobox 8 Vint"; }));
    // Item 2 is the 4 Vint with PID 142. The port moves to the 8 Vint, but the model picked by
    // hand stays.
    EXPECT_EQ (link().getPid(), 142);
    EXPECT_EQ (selectedText (panel->getModelBox()), "Tastrobox 4Vint");
}

TEST_F (PanelTest, NoNotificationReachesAPanelThatIsGone)
{
    usePorts ({});
    makePanel().reset();
    ASSERT_FALSE (ports->portListChanged) << "the panel takes its callback with it";

    auto panel = makePanel();
    ports->replug ({ "Tastrobox 5 Vint" }, { "Tastrobox 5 Vint" });
    panel.reset(); // the change was handed over but not yet taken up
    settle();
    EXPECT_EQ (link().getOutputDeviceName(), "");
}
