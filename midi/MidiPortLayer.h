#pragma once

#include <functional>
#include <juce_audio_basics/juce_audio_basics.h>
#include <memory>

namespace ordo::midi
{

/** Receives the messages of an open input port. Called on a thread other than the message thread. */
class MidiInputCallback
{
public:
    virtual ~MidiInputCallback() = default;
    virtual void handleIncomingMidiMessage (const juce::String& portName, const juce::MidiMessage& message) = 0;
};

/** An open input port. Nothing is delivered before start(); destroying it stops it. */
class MidiInputPort
{
public:
    virtual ~MidiInputPort() = default;
    virtual juce::String getName() const = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
};

/**
    Whether a received message (its raw bytes) is the answer a held block waits for. It may be
    called on a server's real-time thread: it only looks at the bytes.
*/
using AnswerTest = bool (*) (const uint8_t* data, size_t size);

/** An open output port. Closing it is destroying it. */
class MidiOutputPort
{
public:
    virtual ~MidiOutputPort() = default;
    virtual juce::String getName() const = 0;

    /**
        Sends at once. False when the port did not take the message (or, for a block, some of
        it): its MIDI system has gone or stopped, or the device behind it has. A port that cannot
        tell says true.
    */
    virtual bool sendMessageNow (const juce::MidiMessage& message) = 0;
    virtual bool sendBlockOfMessagesNow (const juce::MidiBuffer& buffer) = 0;

    /**
        Waits until what was sent so far has left for the device; false when some of it never
        will. A port that hands each message to the system within the send returns at once.
        Not for a port that holds a block: what is held waits for its answer.
    */
    virtual bool finishSending() { return true; }

    /**
        Holds the block back until `input`, an open port of the same layer, receives a message
        that `isAnswer` accepts, and sends it then, whole; releaseHeld() sends it sooner,
        dropHeld() never. Whatever is sent meanwhile goes after it; closing the port drops it.
        One block at a time. A server that runs in periods sends it within the period that
        brought the answer, where a thread of the caller's that learns of the answer sends it a
        period later. False, and nothing held, when this port cannot hold a block.
    */
    virtual bool holdUntilAnswer (const juce::MidiBuffer& block, MidiInputPort& input, AnswerTest isAnswer)
    {
        juce::ignoreUnused (block, input, isAnswer);
        return false;
    }
    virtual void releaseHeld() {}
    virtual void dropHeld() {}
};

/**
    The one way the program reaches MIDI. Port lists are read afresh on every call, in the
    system's order, because they change while the program runs (a controller that switches to
    its firmware-upgrade mode replaces its ports).
*/
class MidiPortLayer
{
public:
    virtual ~MidiPortLayer() = default;

    virtual juce::StringArray getInputNames() = 0;
    virtual juce::StringArray getOutputNames() = 0;

    /**
        Opens the port that bears this name now (exactly, letter case included; the first of
        several of one name); nullptr when there is none or it will not open. The name is looked
        up at the moment of opening, so a port that went away since a list was read fails here
        instead of another port being opened in its place.
    */
    virtual std::unique_ptr<MidiOutputPort> openOutput (const juce::String& name) = 0;
    virtual std::unique_ptr<MidiInputPort> openInput (const juce::String& name, MidiInputCallback& callback) = 0;

    /**
        Whether the MIDI system behind this layer can be reached at all. A failure's text names
        what is missing, so that "no keyboard" and "no MIDI system" read differently.
    */
    virtual juce::Result checkAvailable() { return juce::Result::ok(); }

    /**
        Called whenever ports appear or vanish, on whatever thread the backend learns it; an
        empty function stops the calls. A backend that cannot tell never calls it.
    */
    virtual void setPortListChangedCallback (std::function<void()> callback) { juce::ignoreUnused (callback); }

    /**
        The output that belongs to the same device as this input. Most systems give a device's
        input and output one name, so by default it is the same name; a system that names each
        port apart (JACK's "client:port") pairs them here. Empty when the device has no output.
    */
    virtual juce::String getOutputNameFor (const juce::String& inputName) { return inputName; }
};

/** A layer without ports whose MIDI system cannot be reached, for the reason given. */
std::unique_ptr<MidiPortLayer> makeUnavailableLayer (const juce::String& reason);

/**
    The line the programs show when this layer's MIDI system cannot be reached at all ("No MIDI
    system: " and what is missing); empty when it can.
*/
juce::String describeUnavailableMidiSystem (MidiPortLayer& layer);

} // namespace ordo::midi
