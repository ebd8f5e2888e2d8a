/*
 * Checks how port names lead to product codes, how codes lead to display names, firmware file
 * rules and catalogue documents, and how upgrade ports are told from ordinary ones. The earlier
 * tests call the functions without a table, while the last passes a small table of its own to
 * reach rule forms and pattern orders. Rows are run in loops, and the streamed name or code tells
 * which one failed.
 */
#include "upgrader/core/ProductTable.h"

#include <gtest/gtest.h>

using namespace orlo;

namespace
{
struct NameCase
{
    const char* portName;
    int expectedCode;
};

TEST (ProductTable, PortNamesGiveTheirModel)
{
    // Letter case and surrounding text do not matter, but each gap must be exactly one character:
    // a space, hyphen or underscore passes, while "3Vint" with no gap and "3  Vint" with two
    // spaces give the unknown code.
    const NameCase cases[] = {
        { "TASTROBOX 3 VINT", 141 },
        { "Tastrobox 4 Vint", 142 },
        { "  Tastrobox-5-Vint  ", 143 },
        { "Tastrobox_6_Vint MIDI 1", 144 },
        { "MIDIIN2 (Tastrobox 8 Vint)", 145 },
        { "Tastrobox 3Vint", unknownProductCode },
        { "Tastrobox 3  Vint", unknownProductCode },
        { "Tastrobox 7 Vint", unknownProductCode },
        { "", unknownProductCode },
        { "Orlo firmware upgrade", unknownProductCode },
    };

    for (auto& c : cases)
        EXPECT_EQ (productFromPortName (c.portName).getCode(), c.expectedCode) << c.portName;
}

TEST (ProductTable, ProductValueAndNames)
{
    EXPECT_EQ (Product().getCode(), unknownProductCode);
    EXPECT_TRUE (Product().isUnknown());
    EXPECT_FALSE (Product().isKnown());
    // Being known does not imply having a name: code 0 counts as known, yet its display name below
    // is "Unknown".
    EXPECT_TRUE (Product (0).isKnown());

    EXPECT_EQ (Product (142).getDisplayName(), "Tastrobox 4 Vint");
    EXPECT_EQ (Product (2000).getDisplayName(), "Unknown");
    EXPECT_EQ (Product (0).getDisplayName(), "Unknown");

    // Codes with and without a model name are mixed on purpose: without a table argument, each
    // accepts even an empty file name and leads to the same document.
    for (int code : { 141, 142, 143, 144, 145, 2000, 0, -5, 77 })
    {
        EXPECT_TRUE (firmwareFileMatchesProduct ("anything at all", code)) << code;
        EXPECT_TRUE (firmwareFileMatchesProduct ("", code)) << code;
        EXPECT_EQ (catalogueDocumentFor (code), "firmware.xml") << code;
    }
}

TEST (ProductTable, UpgradePortTests)
{
    struct Case
    {
        const char* name;
        // The first flag is the result when the name is required: the exact letter case must
        // occur, but it may sit inside a longer word, as in "XOrlo". The second ignores case but
        // wants whole words, so the two disagree in both directions.
        bool required, looksLike;
    };
    const Case cases[] = {
        { "Orlo firmware upgrade", true, true },
        { "orlo FIRMWARE upgrade", false, true },
        { "orlo firmware upgrade", false, true },
        { "2- Orlo firmware upgrade", true, true },
        { "MIDIOUT2 (Orlo firmware upgrade)", true, true },
        { "XOrlo firmware upgrade", true, false },
        { "Orlo firmware upgrade2", true, false },
        { "Orlo firmware upgrade2 Orlo firmware upgrade", true, true }, // a later whole-word place counts
        { "Tastrobox 3 Vint", false, false },
    };

    for (auto& c : cases)
    {
        EXPECT_EQ (isUpgradePortName (c.name, true), c.required) << c.name;
        // When the name is not required, even the keyboard's ordinary port is accepted.
        EXPECT_TRUE (isUpgradePortName (c.name, false)) << c.name;
        EXPECT_EQ (looksLikeUpgradePort (c.name), c.looksLike) << c.name;
    }
}

// Rows that exist only here: a model whose name extends another's, one with two alternative
// patterns, one without any, and the two editions of one family with form A and form B rules.
const ProductTable& testTable()
{
    using Form = FirmwareFileRule::Form;
    // The number beside each port pattern sets its place in the test order, lowest first. "Plain
    // 49+ MIDI" fits the patterns of both 10 and 11, and 11 wins because its 10 comes before 30.
    static const ProductTable table {
        { 10, "Plain 49", { { "*plain?49*", 30 } }, { Form::single, "plain49_*" }, "firmware.xml" },
        { 11, "Plain 49+", { { "*plain?49+*", 10 } }, {}, "firmware.xml" },
        { 12, "Twin", { { "*twin one*", 20 }, { "*twin?1*", 21 } }, {}, "firmware-special.xml" },
        { 13, "Hidden", {}, {}, "firmware.xml" },
        { 14, "Edition One", {}, { Form::formA, "ed_*", "ed_mk2_*", "ed_2nd_*" }, "firmware.xml" },
        { 15, "Edition Two", {}, { Form::formB, "ed_mk2_*", "ed_2nd_*" }, "firmware.xml" },
    };
    return table;
}

TEST (ProductTable, RuleFormsAndTestOrder)
{
    auto& table = testTable();

    const NameCase names[] = {
        { "Plain 49+ MIDI", 11 }, // the specific pattern is tested before the general one
        { "Plain 49 MIDI", 10 },
        { "TWIN ONE", 12 },
        { "twin-1", 12 },
        { "Hidden", unknownProductCode },
        { "Tastrobox 3 Vint", unknownProductCode },
    };
    for (auto& c : names)
        EXPECT_EQ (productFromPortName (c.portName, table).getCode(), c.expectedCode) << c.portName;

    auto order = portPatternsInTestOrder (table);
    // Two rows with one pattern and one row with two make four; rows without patterns add none.
    // The assertion ends the test here on a mismatch, before the indexing below could run past the
    // end.
    ASSERT_EQ (order.size(), 4u);
    EXPECT_EQ (order.front().second, 11);
    EXPECT_EQ (order[1].second, 12); // alternatives stand next to each other
    EXPECT_EQ (order[2].second, 12);

    struct FileCase
    {
        const char* name;
        int code;
        bool accepted;
    };
    // A single rule needs its pattern to match, so "plain49" fails for want of the underscore.
    // Code 11 has a row without a rule and 99 has no row, and both accept any name.
    const FileCase files[] = {
        { "plain49_v1", 10, true }, { "plain49", 10, false },   { "plain61_v1", 10, false }, { "whatever", 11, true },
        { "ed_v3", 14, true },      { "ed_mk2_v3", 14, false }, // base and one exclusion match: form A refuses
        { "ed_2nd_v3", 14, false }, { "ed_mk2_v3", 15, true },  // ...and form B accepts the same name
        { "ed_2nd_v3", 15, true },  { "ed_v3", 15, false },     { "anything", 99, true },
    };
    for (auto& c : files)
        EXPECT_EQ (firmwareFileMatchesProduct (c.name, c.code, table), c.accepted) << c.name << " " << c.code;

    EXPECT_EQ (catalogueDocumentFor (12, table), "firmware-special.xml");
    EXPECT_EQ (Product (12).getDisplayName (table), "Twin");
}
} // namespace
