/*
 * Checks the text format of a MIDI capture and the port layer that writes it. The formatter is
 * tested with fixed inputs; the layer then wraps a simulated device, passes messages both ways,
 * and the resulting file is read back line by line. Each line holds time, direction, port and
 * bytes, separated by tabs.
 */
#include "midi/CaptureFormat.h"
#include "midi/CapturingPortLayer.h"
#include "simulator/VirtualMidiBackend.h"

#include <gtest/gtest.h>

using namespace ordo::midi;

TEST (CaptureFormat, OneLinePerMessageWithUpperCaseHex)
{
    struct Case
    {
        juce::int64 micros;
        bool outgoing;
        juce::String port;
        std::vector<juce::uint8> bytes;
        juce::String line;
    };
    // In the last case the tab and the line break in the port name become spaces, since either
    // would otherwise add a field or split the line.
    const Case cases[] = {
        { 0, true, "Tastrobox 5 Vint", { 0x8F, 0x7F, 0x7F }, "0\tout\tTastrobox 5 Vint\t8F 7F 7F" },
        { 1234567,
          false,
          "Orlo firmware upgrade",
          { 0x9F, 0x01, 0x00 },
          "1234567\tin\tOrlo firmware upgrade\t9F 01 00" },
        { 42,
          true,
          "x",
          { 0xF0, 0x1D, 0x03, 0x01, 0x0D, 0x00, 0x02, 0x7F, 0xF7 },
          "42\tout\tx\tF0 1D 03 01 0D 00 02 7F F7" },
        { 7, true, "tab\there\nand", { 0xFE }, "7\tout\ttab here and\tFE" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (formatCaptureLine (c.micros, c.outgoing, c.port, c.bytes.data(), (int) c.bytes.size()), c.line);
}

TEST (CapturingPortLayer, RecordsSentAndReceivedMessagesInOrder)
{
    juce::TemporaryFile capture (".txt");
    VirtualSetup setup;
    setup.deviceName = "Tastrobox 3 Vint";
    auto* virtualLayer = new VirtualMidiBackend (setup);
    CapturingPortLayer layer (std::unique_ptr<MidiPortLayer> (virtualLayer), capture.getFile());

    struct Inbox : MidiInputCallback
    {
        juce::WaitableEvent received;
        void handleIncomingMidiMessage (const juce::String&, const juce::MidiMessage&) override { received.signal(); }
    } inbox;

    auto out = layer.openOutput ("Tastrobox 3 Vint");
    ASSERT_NE (out, nullptr);
    out->sendMessageNow (juce::MidiMessage::createSysExMessage (
        std::vector<juce::uint8> { 0x1D, 0x03, 0x01, 0x0D, 0x00, 0x7F, 0x7F }.data(), 7));
    // Replacing the pointer closes the first output, yet the capture continues in the same file
    // under the new port name.
    out = layer.openOutput ("Orlo firmware upgrade");
    auto in = layer.openInput ("Orlo firmware upgrade", inbox);
    ASSERT_NE (in, nullptr);
    in->start();

    // Connect frame: lead-in and 17 nibble messages.
    std::vector<int> frame (10, 0x55);
    frame.insert (frame.end(), { 0x1D, 0x03, 0x00, 0x49, 0x7F, 0x00, 0x3A });
    out->sendMessageNow (juce::MidiMessage (0x8F, 0x7F, 0x7F));
    juce::MidiBuffer buffer;
    // Each byte travels as two data bytes of four bits, which keeps them below 0x80: 0x3A is sent
    // as 9F 03 0A.
    for (auto b : frame)
        buffer.addEvent (juce::MidiMessage (0x9F, b >> 4, b & 0x0F), 0);
    out->sendBlockOfMessagesNow (buffer);
    ASSERT_TRUE (inbox.received.wait (10000));
    // The input is closed before the file is read, so no further message can arrive through it.
    in.reset();

    auto lines = juce::StringArray::fromLines (capture.getFile().loadFileAsString().trimEnd());
    // One SysEx, one 8F message, 17 nibble messages and one reply make 20.
    ASSERT_EQ (lines.size(), 20);
    EXPECT_TRUE (lines[0].endsWith ("\tout\tTastrobox 3 Vint\tF0 1D 03 01 0D 00 7F 7F F7")) << lines[0];
    EXPECT_TRUE (lines[1].endsWith ("\tout\tOrlo firmware upgrade\t8F 7F 7F"));
    EXPECT_TRUE (lines[2].endsWith ("\tout\tOrlo firmware upgrade\t9F 05 05"));
    EXPECT_TRUE (lines[18].endsWith ("\tout\tOrlo firmware upgrade\t9F 03 0A"));
    EXPECT_TRUE (lines[19].endsWith ("\tin\tOrlo firmware upgrade\t9F 7F 00")) << lines[19];

    // Starting at -1 lets the first time be 0; equal times are allowed, as messages can share a
    // microsecond.
    juce::int64 previous = -1;
    for (const auto& line : lines)
    {
        auto fields = juce::StringArray::fromTokens (line, "\t", {});
        ASSERT_EQ (fields.size(), 4) << line;
        ASSERT_TRUE (fields[0].containsOnly ("0123456789"));
        EXPECT_GE (fields[0].getLargeIntValue(), previous);
        previous = fields[0].getLargeIntValue();
    }
}
