#pragma once

#include "midi/jack/JackSession.h"

namespace ordo::midi
{

/** The ports the session hands out: each keeps the session alive and closes its slot when destroyed. */
class JackOutput : public MidiOutputPort
{
public:
    JackOutput (std::shared_ptr<JackSession> s, JackSession::OutputSlot* output)
        : session (std::move (s))
        , slot (output)
    {
    }

    // Closing hands the port over: its queue still goes out before it is disconnected.
    ~JackOutput() override { session->closeOutput (slot); }

    juce::String getName() const override;

    bool sendMessageNow (const juce::MidiMessage& message) override
    {
        return session->send (*slot, message.getRawData(), (size_t) message.getRawDataSize());
    }

    bool sendBlockOfMessagesNow (const juce::MidiBuffer& buffer) override { return session->send (*slot, buffer); }
    bool finishSending() override { return session->finishSending (*slot); }

    bool holdUntilAnswer (const juce::MidiBuffer& block, MidiInputPort& input, AnswerTest isAnswer) override;
    void releaseHeld() override { session->releaseHeld (*slot); }
    void dropHeld() override { session->dropHeld (*slot); }

private:
    std::shared_ptr<JackSession> session;
    JackSession::OutputSlot* slot;
};

class JackInput : public MidiInputPort
{
public:
    JackInput (std::shared_ptr<JackSession> s, JackSession::InputSlot* input)
        : session (std::move (s))
        , slot (input)
    {
    }

    ~JackInput() override { session->closeInput (slot); }

    juce::String getName() const override;
    void start() override { session->startInput (*slot, true); }
    void stop() override { session->startInput (*slot, false); }

    /** This port's slot, when it is a port of that session. */
    JackSession::InputSlot* slotIn (const JackSession& owner) const { return session.get() == &owner ? slot : nullptr; }

private:
    std::shared_ptr<JackSession> session;
    JackSession::InputSlot* slot;
};
} // namespace ordo::midi
