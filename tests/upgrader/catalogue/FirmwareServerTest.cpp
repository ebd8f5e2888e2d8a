/*
 * Checks how the server root is chosen and how a download address is built from it. An empty
 * override gives the built-in root, one ending in "/" is taken as it stands, and others are
 * refused with a problem text. These are plain string checks that need no running server.
 */
#include "upgrader/catalogue/FirmwareServer.h"

#include <gtest/gtest.h>

TEST (FirmwareServerRoot, BuiltInRootIsHttpsWithTrailingSlash)
{
    const auto root = orlo::builtInFirmwareServerRoot();
    EXPECT_TRUE (root.startsWith ("https://")) << root;
    EXPECT_TRUE (root.endsWithChar ('/')) << root;
}

TEST (FirmwareServerRoot, RunTimeOverride)
{
    struct Case
    {
        const char* overrideValue;
        // Stays empty for a refused override: the built-in root does not step in for a bad value.
        juce::String expectedAddress;
        bool usable;
    };
    const Case cases[] = {
        { "", orlo::builtInFirmwareServerRoot(), true },
        { "http://127.0.0.1:8000/", "http://127.0.0.1:8000/", true },
        { "https://mirror.example.org/a/b/", "https://mirror.example.org/a/b/", true },
        // Without the "/" every path would run into the host or the last folder name.
        { "http://127.0.0.1:8000", {}, false },
        { "https://mirror.example.org/a/firmware.xml", {}, false },
    };
    for (const auto& c : cases)
    {
        const auto root = orlo::chooseFirmwareServerRoot (c.overrideValue);
        EXPECT_EQ (root.address, c.expectedAddress) << c.overrideValue;
        EXPECT_EQ (root.isUsable(), c.usable) << c.overrideValue;
        if (! c.usable)
        {
            // The message has to name the variable, so that a reader knows which setting to
            // change.
            EXPECT_TRUE (root.problem.contains ("ORDO_FIRMWARE_SERVER")) << root.problem;
        }
    }
}

TEST (FirmwareServerRoot, DownloadAddressIsRootAndFwAsTheyStand)
{
    const juce::String root ("https://firmware.example.com/tastrobox/");
    struct Case
    {
        const char* fw; // nullptr: the entry has no "fw"
        juce::String expected;
    };
    // Root and "fw" are joined without escaping, decoding or folding "..". A missing or empty "fw"
    // gives the bare root here; downloadFirmwareImage is what refuses such entries.
    const Case cases[] = {
        { "fw/x.bin", root + "fw/x.bin" },
        { nullptr, root },
        { "", root },
        { "a b/%41 \xc3\xbc.bin", root + juce::String::fromUTF8 ("a b/%41 \xc3\xbc.bin") },
        { "../up.bin", root + "../up.bin" },
    };
    for (const auto& c : cases)
    {
        juce::ValueTree entry ("firmware");
        // The bytes \xc3\xbc are one character in UTF-8, so both the entry and the expected
        // address decode them the same way.
        if (c.fw != nullptr)
            entry.setProperty ("fw", juce::String::fromUTF8 (c.fw), nullptr);
        EXPECT_EQ (orlo::firmwareDownloadAddress (root, entry), c.expected) << (c.fw != nullptr ? c.fw : "(none)");
    }
}
