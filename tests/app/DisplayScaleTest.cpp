/*
 * Checks how a display scale is worked out in three steps: the DPI is read from X resource text,
 * turned into a scale, and set against the scale the toolkit found by itself. The tests pass plain
 * values, so they need no display.
 */
#include "app/DisplayScale.h"

#include <gtest/gtest.h>

using namespace ordo::displayscale;

TEST (DisplayScale, XftDpiIsReadFromTheResourceDatabase)
{
    struct Case
    {
        const char* resources;
        std::optional<double> dpi;
    };
    // The key must match whole and be followed by a colon, and its value must be a positive
    // number; anything else gives no DPI.
    const Case cases[] = {
        { "Xft.dpi:\t192\n", 192.0 },
        { "Xcursor.size:\t24\nXft.dpi:\t144\nXft.antialias:\t1\n", 144.0 },
        { "Xft.dpi: 120", 120.0 },
        { "Xft.dpi:\t96\nXft.dpi:\t192\n", 192.0 }, // the last entry wins, as in Xlib
        { "", std::nullopt },
        { "Xft.antialias:\t1\n", std::nullopt },
        { "Xft.dpi:\n", std::nullopt },
        { "Xft.dpi:\tlarge\n", std::nullopt },
        { "Xft.dpi:\t-192\n", std::nullopt },
        { "Xft.dpi:\t0\n", std::nullopt },
        { "Xft.dpi 192\n", std::nullopt },
        { "XXft.dpi:\t192\n", std::nullopt },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.resources);
        EXPECT_EQ (findXftDpi (c.resources), c.dpi);
    }
}

TEST (DisplayScale, TheScaleIsTheDpiOver96InQuarterStepsFromOneToFour)
{
    // 110 / 96 is about 1.15 and rounds to 1.25, while 100 / 96 is about 1.04 and rounds to 1.
    // Results outside 1 to 4 are held at the ends, as for 72 and 5000.
    const std::pair<double, double> cases[] = { { 96.0, 1.0 },   { 192.0, 2.0 }, { 144.0, 1.5 }, { 120.0, 1.25 },
                                                { 110.0, 1.25 }, { 100.0, 1.0 }, { 72.0, 1.0 },  { 1.0, 1.0 },
                                                { 384.0, 4.0 },  { 5000.0, 4.0 } };
    for (const auto& [dpi, scale] : cases)
    {
        SCOPED_TRACE (dpi);
        EXPECT_DOUBLE_EQ (forDpi (dpi), scale);
    }
}

TEST (DisplayScale, TheProgramAddsOnlyWhatTheToolkitDidNotFind)
{
    EXPECT_DOUBLE_EQ (extraFactor (192.0, 1.0), 2.0);
    EXPECT_DOUBLE_EQ (extraFactor (144.0, 1.0), 1.5);
    // The desktop's own settings scaled already: nothing on top, and never smaller.
    EXPECT_DOUBLE_EQ (extraFactor (192.0, 2.0), 1.0);
    EXPECT_DOUBLE_EQ (extraFactor (96.0, 2.0), 1.0);
    // 384 DPI asks for 4 and the toolkit gives 2, which leaves a factor of 2.
    EXPECT_DOUBLE_EQ (extraFactor (384.0, 2.0), 2.0);
    EXPECT_DOUBLE_EQ (extraFactor (std::nullopt, 1.0), 1.0);
    // A toolkit scale of zero can't be divided by, so the factor stays 1.
    EXPECT_DOUBLE_EQ (extraFactor (192.0, 0.0), 1.0);
}
