/*
 * Checks when a keyboard waiting in its bootloader is offered recovery. The decision function is
 * first run alone over a sequence of port lists, and then the whole panel runs with scripted
 * dialogs over fake ports. The panel tests let the message loop settle after each port change
 * before they count offers, and answer the stored callbacks themselves.
 */
#include "editor/RecoveryOffer.h"
#include "PanelTestSupport.h"

using editortest::PanelTest;

TEST (RecoveryOffer, OncePerAppearanceAndNeverWhileBusy)
{
    struct Step
    {
        const char* what;
        juce::StringArray inputs;
        bool busy;
        bool offer;
    };
    // The rows form one story and can't be reordered. An appearance while busy is used up: the row
    // after the upgrade expects no offer although busy is false again.
    const Step steps[] = {
        { "no keyboard", { "Midi Through" }, false, false },
        { "a keyboard in normal mode", { "Tastrobox 5 Vint" }, false, false },
        { "it appears in its bootloader", { "Midi Through", "Orlo firmware upgrade" }, false, true },
        { "still there: offered already", { "Orlo firmware upgrade" }, false, false },
        { "gone", {}, false, false },
        { "back again, in other words", { "MIDIIN2 (ORLO FIRMWARE UPGRADE)" }, false, true },
        { "gone again", { "Tastrobox 5 Vint" }, false, false },
        { "appears during an upgrade", { "Orlo firmware upgrade" }, true, false },
        { "the upgrade is over, the port still there", { "Orlo firmware upgrade" }, false, false },
        { "gone once more", {}, true, false },
        { "a name that only contains the words", { "Orlo firmware upgraders" }, false, false },
    };

    RecoveryOfferState state;
    for (const auto& step : steps)
    {
        const auto decision = decideRecoveryOffer (state, step.inputs, step.busy);
        EXPECT_EQ (decision.offer, step.offer) << step.what;
        state = decision.next;
    }
}

TEST_F (PanelTest, AKeyboardWaitingInItsBootloaderIsOfferedOnceAndAcceptingOpensTheRecoveryWizard)
{
    usePorts ({ "Orlo firmware upgrade" });
    link().setPid (144);
    auto panel = makePanel();
    settle();
    ASSERT_EQ (script.pendingOffers.size(), 1u) << "offered at start";

    // Declining changes nothing, and the same appearance is not offered again.
    script.pendingOffers.front() (false);
    ports->replug ({ "Orlo firmware upgrade", "Loop" }, { "Orlo firmware upgrade", "Loop" });
    settle();
    EXPECT_EQ (script.pendingOffers.size(), 1u);
    EXPECT_TRUE (script.recoveryWizards.isEmpty());
    EXPECT_EQ (link().getPid(), 144);
    EXPECT_EQ (link().getOutputDeviceName(), "");

    // Plugged out and in again: offered again; while that box is up, no second one.
    ports->replug ({}, {});
    // The empty port list has to be handled before the port returns, or the panel could see the
    // same list twice and no new appearance.
    settle();
    ports->replug ({ "Orlo firmware upgrade" }, { "Orlo firmware upgrade" });
    settle();
    ASSERT_EQ (script.pendingOffers.size(), 2u);
    ports->replug ({}, {});
    settle();
    ports->replug ({ "Orlo firmware upgrade" }, { "Orlo firmware upgrade" });
    settle();
    // The second offer is still unanswered here, which is why this reappearance adds none.
    ASSERT_EQ (script.pendingOffers.size(), 2u);

    script.pendingOffers.back() (true);
    EXPECT_EQ (script.recoveryWizards, juce::Array<int> ({ 144 }));
}

TEST_F (PanelTest, AnAnswerThatComesAfterThePanelWentIsIgnored)
{
    usePorts ({ "Orlo firmware upgrade" });
    auto panel = makePanel();
    settle();
    ASSERT_EQ (script.pendingOffers.size(), 1u);
    panel.reset();
    // The script still holds the callback after the panel is destroyed, so the callback must cope
    // with that.
    script.pendingOffers.front() (true);
    EXPECT_TRUE (script.recoveryWizards.isEmpty());
}
