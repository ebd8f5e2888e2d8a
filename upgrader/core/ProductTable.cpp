/*
 * Answers questions about a keyboard model from two fixed tables, one of products and one of
 * bootloader differences, both searched by product code. A port name leads to a code through
 * wildcard patterns; the code then leads to the display name, the firmware-file rule, the
 * catalogue document and the upgrade-mode settings. The two tables are independent, so a code may
 * have a row in one and none in the other. A missing row is not an error: the callers of the
 * search fall back to a default.
 */
#include "upgrader/core/ProductTable.h"

#include <algorithm>

namespace orlo
{

const char* const upgradePortName = "Orlo firmware upgrade";

const ProductTable& builtInProducts()
{
    // Only the models this program was written for. Further models fit the same row format;
    // their patterns must keep the test order (specific before general).
    static const ProductTable table {
        { 141, "Tastrobox 3 Vint", { { "*tastrobox?3?vint*", 100 } }, {}, "firmware.xml" },
        { 142, "Tastrobox 4 Vint", { { "*tastrobox?4?vint*", 101 } }, {}, "firmware.xml" },
        { 143, "Tastrobox 5 Vint", { { "*tastrobox?5?vint*", 102 } }, {}, "firmware.xml" },
        { 144, "Tastrobox 6 Vint", { { "*tastrobox?6?vint*", 103 } }, {}, "firmware.xml" },
        { 145, "Tastrobox 8 Vint", { { "*tastrobox?8?vint*", 104 } }, {}, "firmware.xml" },
    };
    return table;
}

// The pointer leads into the table passed in, so it is good only while that table lives unchanged;
// the built-in table is a const static that lasts until the program ends. If two rows shared a
// code, the first would win.
const ProductRow* findProduct (int code, const ProductTable& table)
{
    for (auto& row : table)
        if (row.code == code)
            return &row;

    return nullptr;
}

juce::String Product::getDisplayName() const
{
    return getDisplayName (builtInProducts());
}

juce::String Product::getDisplayName (const ProductTable& table) const
{
    if (auto* row = findProduct (productCode, table))
        return juce::String::fromUTF8 (row->displayName);

    return "Unknown";
}

// Flattens the rows into one list, because the test order runs across products and not within a
// row. A row with two patterns gives two entries with the same code, which may end up far apart.
std::vector<std::pair<juce::String, int>> portPatternsInTestOrder (const ProductTable& table)
{
    struct Entry
    {
        int order;
        juce::String pattern;
        int code;
    };

    std::vector<Entry> entries;
    for (auto& row : table)
        for (auto& p : row.portPatterns)
            if (p.pattern != nullptr)
                entries.push_back ({ p.testOrder, juce::String::fromUTF8 (p.pattern), row.code });

    // A stable sort keeps patterns of equal order in table order, so which of them matches first
    // stays predictable.
    std::stable_sort (entries.begin(), entries.end(),
                      [] (const Entry& a, const Entry& b) { return a.order < b.order; });

    std::vector<std::pair<juce::String, int>> result;
    for (auto& e : entries)
        result.emplace_back (e.pattern, e.code);

    return result;
}

Product productFromPortName (const juce::String& portName, const ProductTable& table)
{
    auto key = portName.toLowerCase().trim();

    // " Tastrobox 5 Vint MIDI 1" becomes "tastrobox 5 vint midi 1"; the patterns of order 100 and
    // 101 fail on the digit, the one of order 102 matches, and the result is code 143. Each "?"
    // stands for exactly one character, so "Tastrobox5Vint" matches none of the built-in patterns.
    for (auto& [pattern, code] : portPatternsInTestOrder (table))
        if (key.matchesWildcard (pattern, true))
            return Product (code);

    return Product();
}

// A null pattern matches nothing, so a rule that leaves one of its alternatives or exclusions
// unset behaves as if it were not there.
static bool matches (const juce::String& name, const char* pattern)
{
    return pattern != nullptr && name.matchesWildcard (juce::String::fromUTF8 (pattern), true);
}

bool firmwareFileMatchesProduct (const juce::String& name, int productCode, const ProductTable& table)
{
    auto* row = findProduct (productCode, table);
    // Without a row there is no rule to apply, so any file name passes.
    if (row == nullptr)
        return true;

    auto& rule = row->fileRule;
    switch (rule.form)
    {
        case FirmwareFileRule::Form::none:
            return true;
        case FirmwareFileRule::Form::single:
            return matches (name, rule.first);
        // The exclusions must come before the base pattern: a name that fits both belongs to
        // another model and has to be refused.
        case FirmwareFileRule::Form::formA:
            if (matches (name, rule.second) || matches (name, rule.third))
                return false;
            return matches (name, rule.first);
        case FirmwareFileRule::Form::formB:
            return matches (name, rule.first) || matches (name, rule.second);
    }

    return true;
}

bool isUpgradePortName (const juce::String& portName, bool required)
{
    return ! required || portName.contains (upgradePortName);
}

// "ORLO Firmware Upgrade 2" passes, while "Orlo firmware upgrader" does not, as the last word goes
// on.
bool looksLikeUpgradePort (const juce::String& portName)
{
    return portName.containsWholeWordIgnoreCase (upgradePortName);
}

juce::String catalogueDocumentFor (int productCode, const ProductTable& table)
{
    if (auto* row = findProduct (productCode, table))
        return juce::String::fromUTF8 (row->catalogueDocument);

    return "firmware.xml";
}

const UpgradeQuirksTable& builtInUpgradeQuirks()
{
    using Form = UpgradeRequestForm;
    // clang-format off
    static const UpgradeQuirksTable table {
        // code  device ID  erase  request
        {  26,    85,       0x70,  Form::shortForm },
        {  79,    79,       0x70,  Form::longForm },
        {  81,    85,       0x70,  Form::shortForm },
        {  89,    79,       0x70,  Form::longForm },
        {  94,    94,       0x71,  Form::longForm },
        { 101,   101,       0x70,  Form::longThenShort },
        { 102,   102,       0x70,  Form::longThenShort },
        { 103,   103,       0x70,  Form::longThenShort },
        { 104,   104,       0x70,  Form::longThenShort },
        { 110,   110,       0x70,  Form::longForm },
        { 111,   110,       0x70,  Form::longForm },
        { 112,   110,       0x70,  Form::longForm },
        { 113,   110,       0x70,  Form::longForm },
        { 114,   110,       0x70,  Form::longForm },
        { 126,   110,       0x70,  Form::longForm },
        { 130,   130,       0x71,  Form::longForm },
        { 176,   176,       0x70,  Form::longForm },
        { 177,   176,       0x70,  Form::longForm },
        { 182,   182,       0x71,  Form::longForm },
        { 183,   183,       0x71,  Form::longForm },
    };
    // clang-format on
    return table;
}

// Code 111 has a row and gets device ID 110; code 143 has none and gets its own code as device ID.
UpgradeQuirks upgradeQuirksFor (int productCode, const UpgradeQuirksTable& table)
{
    for (const auto& row : table)
        if (row.productCode == productCode)
            return row;

    // The erase parameter 0x70 and the long request come from the struct's default values, so
    // changing those defaults changes every model without a row.
    UpgradeQuirks rule;
    rule.productCode = productCode;
    rule.deviceId = productCode;
    return rule;
}

} // namespace orlo
