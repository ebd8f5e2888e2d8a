/*
 * Checks the two steps a firmware file passes before a transfer: reading it into memory up to a
 * size cap, and matching its name against the product's file rule. Both run on plain files and a
 * small product table, without any MIDI ports.
 */
#include "upgrader/core/FirmwareImage.h"

#include "upgrader/core/BootloaderProtocol.h"

#include <gtest/gtest.h>

using namespace orlo;

namespace
{
TEST (FirmwareImage, LoadsWholeFilesAndCapsOversizedOnes)
{
    struct Case
    {
        int fileSize;
        uint32_t loaded;
    };
    // The cap of 63488 is one byte more than the largest image a transfer accepts. A file of 70000
    // bytes therefore loads as 63488 and still fails the transfer's size check, instead of passing
    // as a shortened image.
    for (auto c : { Case { 0, 0 }, { 1, 1 }, { 1000, 1000 }, { 63487, 63487 }, { 63488, 63488 }, { 70000, 63488 } })
    {
        juce::TemporaryFile file (".bin");
        juce::MemoryBlock bytes ((size_t) c.fileSize);
        // A period of 251 does not line up with powers of two, so data read to a wrong offset
        // would differ.
        for (int i = 0; i < c.fileSize; ++i)
            bytes[(size_t) i] = (char) (i % 251);
        ASSERT_TRUE (file.getFile().replaceWithData (bytes.getData(), bytes.getSize()));

        FirmwareImage image;
        image.load (file.getFile());
        EXPECT_EQ (image.getSize(), c.loaded) << c.fileSize;
        EXPECT_EQ (image.getFile(), file.getFile());
        ASSERT_NE (image.getData(), nullptr);
        // memcmp needs valid pointers even for a length of zero, and an empty MemoryBlock need not
        // have one.
        if (c.loaded > 0)
        {
            EXPECT_EQ (std::memcmp (image.getData(), bytes.getData(), c.loaded), 0) << c.fileSize;
        }
        EXPECT_EQ (image.getData()[c.loaded], 0) << c.fileSize; // the zero byte after the image
    }

    // A missing file, or a folder, replaces what was loaded with nothing.
    juce::TemporaryFile file (".bin");
    file.getFile().replaceWithText ("some firmware");
    FirmwareImage image;
    image.load (file.getFile());
    EXPECT_EQ (image.getSize(), 13u);
    image.load (file.getFile().getSiblingFile ("missing-image.bin"));
    EXPECT_EQ (image.getSize(), 0u);
    image.load (juce::File::getSpecialLocation (juce::File::tempDirectory));
    EXPECT_EQ (image.getSize(), 0u);
}

TEST (FirmwareImage, NameCheckUsesTheTrimmedLowerCaseNameWithoutExtension)
{
    using Form = FirmwareFileRule::Form;
    // A table of its own keeps this test independent of the products the program knows.
    const ProductTable table { { 50, "Test Keys", {}, { Form::single, "testkeys_v*" }, "firmware.xml" } };

    struct Case
    {
        const char* path;
        bool accepted;
    };
    const Case cases[] = {
        { "/tmp/testkeys_v2.bin", true },     { "/tmp/TESTKEYS_V2.BIN", true },
        { "/tmp/  testkeys_v2  .bin", true }, { "/tmp/testkeys_v2.1.bin", true }, // only the last extension goes
        { "/tmp/testkeys.v2.bin", false }, // "testkeys.v2" is not "testkeys_v..."
        { "/tmp/testkeys_v2", true },      // no dot: the whole name
        { "/tmp/otherkeys_v2.bin", false },
    };
    for (auto& c : cases)
        EXPECT_EQ (firmwareFileNameSuitsProduct (juce::File (c.path), 50, table), c.accepted) << c.path;

    // Without a table argument the built-in one applies, and for these codes it accepts any file
    // name.
    for (int code : { 141, 143, 145, 2000 })
        EXPECT_TRUE (firmwareFileNameSuitsProduct (juce::File ("/tmp/whatever.bin"), code)) << code;
}
} // namespace
