#pragma once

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

} // namespace orlo
