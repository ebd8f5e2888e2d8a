#include "KarvoFixture.h"

#include "model/Identifiers.h"
#include "model/MappingTree.h"
#include "support/Fixtures.h"

namespace
{
void expectTheFirstValues (Karvo& k, const char* when)
{
    SCOPED_TRACE (when);
    EXPECT_EQ (k.getCurrentMode(), ControlMode::logic);
    const MappingTree logic (k.getModesTree().getChildWithProperty (ids::mode, "Logic"));
    ASSERT_TRUE (logic.getTree().isValid()) << "the Logic map can no longer be found by its mode";
    const auto control = logic.getControlById (2);
    EXPECT_EQ (control[ids::type].toString(), "cc");
    EXPECT_EQ ((int) control[ids::chan], 3);
    EXPECT_EQ (control.getNumProperties(), 5);
}
} // namespace

// A hand-edited file may name an attribute twice. What the program reads is the first value; a
// save must keep that one, not the second, or the map changes (or gets lost) on its way to disk.
TEST_F (KarvoFixture, AnAttributeGivenTwiceKeepsItsFirstValueThroughSavesAndRestarts)
{
    {
        auto& k = link();
        k.loadSettings();
        ASSERT_TRUE (k.loadMapping (ordo::test::modelFixture ("duplicate-attributes.ordo")).wasOk());
        expectTheFirstValues (k, "loaded");

        const auto saved = file ("saved.ordo");
        ASSERT_TRUE (k.saveMapping (saved).wasOk());
        ASSERT_TRUE (k.loadMapping (saved).wasOk());
        expectTheFirstValues (k, "saved and loaded again");
    }

    restart();
    auto& k = link();
    k.loadSettings();
    expectTheFirstValues (k, "after a restart");
}
