#pragma once

#include <cstdint>
#include <juce_core/juce_core.h>
#include <vector>

namespace orlo
{

/** The product code that stands for "no known product". */
constexpr int unknownProductCode = 2000;

/** How a product tells its firmware files apart from those of other models. */
struct FirmwareFileRule
{
    enum class Form
    {
        none,   // every name is accepted
        single, // first: the one pattern
        formA,  // first: base pattern; second, third: exclusions, tested first
        formB   // first, second: alternatives
    };

    Form form = Form::none;
    const char* first = nullptr;
    const char* second = nullptr;
    const char* third = nullptr;
};

/** A port-name pattern and its place in the one test order shared by the whole table. */
struct PortNamePattern
{
    const char* pattern = nullptr;
    int testOrder = 0; // lower is tested first; more specific patterns come before general ones
};

struct ProductRow
{
    int code = unknownProductCode;
    const char* displayName = "";
    std::vector<PortNamePattern> portPatterns; // none, one or two alternatives
    FirmwareFileRule fileRule;
    const char* catalogueDocument = "firmware.xml";
};

using ProductTable = std::vector<ProductRow>;

/** The models this program knows. */
const ProductTable& builtInProducts();

/** The row for a code, or nullptr when the table has none. */
const ProductRow* findProduct (int code, const ProductTable& table = builtInProducts());

/** A product code, copied by value. */
class Product
{
public:
    explicit Product (int code = unknownProductCode)
        : productCode (code)
    {
    }

    int getCode() const { return productCode; }
    bool isKnown() const { return productCode != unknownProductCode; }
    bool isUnknown() const { return productCode == unknownProductCode; }

    /** "Unknown" for every code the table does not hold. */
    juce::String getDisplayName() const;
    juce::String getDisplayName (const ProductTable& table) const;

    bool operator== (const Product& other) const { return productCode == other.productCode; }
    bool operator!= (const Product& other) const { return productCode != other.productCode; }

private:
    int productCode;
};

/** Every port-name pattern of the table with its owner's code, in test order. */
std::vector<std::pair<juce::String, int>> portPatternsInTestOrder (const ProductTable& table = builtInProducts());

/** The product whose pattern first matches the lower-cased, trimmed name; unknown when none does. */
Product productFromPortName (const juce::String& portName, const ProductTable& table = builtInProducts());

/** Whether a firmware file name (without extension, lower case, trimmed) suits the product. */
bool firmwareFileMatchesProduct (const juce::String& name, int productCode,
                                 const ProductTable& table = builtInProducts());

/** The name a controller in firmware-upgrade mode gives its ports. */
extern const char* const upgradePortName;

/** With required false every name passes; otherwise the name must contain the bootloader name, case sensitive. */
bool isUpgradePortName (const juce::String& portName, bool required);

/** Whether the name holds the bootloader name as whole words, letter case ignored. */
bool looksLikeUpgradePort (const juce::String& portName);

/** The document on the firmware server that lists the product's firmware. */
juce::String catalogueDocumentFor (int productCode, const ProductTable& table = builtInProducts());

/** How the request that sends a controller into its firmware-upgrade mode is sent. */
enum class UpgradeRequestForm
{
    longForm,     // the long request alone
    shortForm,    // the short request in its place
    longThenShort // the long request, then the short one as well
};

/**
    What a model's bootloader expects that differs from the rule: the ID its upgrade-mode request
    carries (by the rule its own product code), the form of that request (by the rule the long
    one), and the erase frame's parameter (by the rule 0x70).
*/
struct UpgradeQuirks
{
    int productCode = unknownProductCode;
    int deviceId = unknownProductCode;
    uint8_t eraseParameter = 0x70;
    UpgradeRequestForm request = UpgradeRequestForm::longForm;
};

using UpgradeQuirksTable = std::vector<UpgradeQuirks>;

/**
    The models whose bootloaders differ from the rule. Several of them have no row in the product
    table: a code can still be named by hand (the command line's --product).
*/
const UpgradeQuirksTable& builtInUpgradeQuirks();

/** The product's row of the quirks table, or the rule for a code that has none. */
UpgradeQuirks upgradeQuirksFor (int productCode, const UpgradeQuirksTable& table = builtInUpgradeQuirks());

} // namespace orlo
