/*
 * Lists and opens other JACK clients' MIDI ports through one shared session, made on first use and
 * replaced once it is found dead. Listing, opening and the availability check all go through
 * currentSession, which guards the session and the last error with the backend's mutex. Port list
 * changes travel separately, through a notifier with a mutex of its own. The partner search works
 * on port names alone.
 */
#include "midi/jack/JackMidiBackend.h"

#include "midi/jack/JackSession.h"

namespace ordo::midi
{

// The callback runs with the mutex held, so once set() returns the previous one is neither running
// nor able to run again. The mutex is not recursive: a callback must not call set() itself.
class JackMidiBackend::Notifier
{
public:
    void set (std::function<void()> callback)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        function = std::move (callback);
    }

    void call()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        if (function)
            function();
    }

private:
    std::mutex mutex;
    std::function<void()> function;
};

JackMidiBackend::JackMidiBackend (juce::String name)
    : clientName (std::move (name))
    , notifier (std::make_shared<Notifier>())
{
}

JackMidiBackend::~JackMidiBackend()
{
    // Cleared first, because a session kept by open ports can still report changes after the
    // backend is gone.
    notifier->set (nullptr);
    std::shared_ptr<JackSession> last;
    {
        const std::lock_guard<std::mutex> lock (mutex);
        last = std::move (session);
    }
    // Ports still open keep the session; otherwise it goes here, after every closed port is drained.
}

std::shared_ptr<JackSession> JackMidiBackend::currentSession()
{
    // Declared before the lock and so destroyed after it: a dead session is let go without the
    // mutex held.
    std::shared_ptr<JackSession> gone;
    const std::lock_guard<std::mutex> lock (mutex);
    if (session != nullptr && ! session->isAlive())
    {
        // The move leaves session null, so this same call tries to join again; if that fails, its
        // error replaces the text below.
        gone = std::move (session);
        lastError = "the JACK server has stopped";
    }
    if (session == nullptr)
    {
        juce::String error;
        session = JackSession::open (
            clientName,
            [weak = std::weak_ptr<Notifier> (notifier)]
            {
                if (auto n = weak.lock())
                    n->call();
            },
            error);
        if (session == nullptr)
            lastError = error;
    }
    return session;
}

juce::StringArray JackMidiBackend::getInputNames()
{
    auto current = currentSession();
    return current != nullptr ? current->otherClientsPorts (true) : juce::StringArray();
}

juce::StringArray JackMidiBackend::getOutputNames()
{
    auto current = currentSession();
    return current != nullptr ? current->otherClientsPorts (false) : juce::StringArray();
}

std::unique_ptr<MidiOutputPort> JackMidiBackend::openOutput (const juce::String& destination)
{
    auto current = currentSession();
    if (current == nullptr || ! current->otherClientsPorts (false).contains (destination))
        return nullptr;
    // A port that goes between the look and the connection makes the connection fail.
    return JackSession::openOutput (current, destination);
}

std::unique_ptr<MidiInputPort> JackMidiBackend::openInput (const juce::String& source, MidiInputCallback& callback)
{
    auto current = currentSession();
    if (current == nullptr || ! current->otherClientsPorts (true).contains (source))
        return nullptr;
    return JackSession::openInput (current, source, callback);
}

juce::Result JackMidiBackend::checkAvailable()
{
    if (currentSession() != nullptr)
        return juce::Result::ok();
    const std::lock_guard<std::mutex> lock (mutex);
    return juce::Result::fail (lastError);
}

void JackMidiBackend::setPortListChangedCallback (std::function<void()> callback)
{
    notifier->set (std::move (callback));
}

juce::String JackMidiBackend::getOutputNameFor (const juce::String& inputName)
{
    return findJackPartnerPort (inputName, getOutputNames());
}

//==============================================================================
namespace
{
    // Copies the separators from the original and swaps whole words only: "capture_1" becomes
    // "playback_1", but "output1" stays, as the digit is part of the token. Swapping one way is
    // enough, since the name given is another client's output.
    juce::String withDirectionSwapped (const juce::String& name)
    {
        static const std::pair<const char*, const char*> words[] = {
            { "out", "in" }, { "output", "input" }, { "capture", "playback" },
            { "Out", "In" }, { "Output", "Input" }, { "Capture", "Playback" },
        };

        juce::String result;
        auto tokens = juce::StringArray::fromTokens (name, " ():_-[]", {});
        int position = 0;
        for (const auto& token : tokens)
        {
            // Adjacent separators give empty tokens; the separators themselves are copied with the
            // next word or the tail.
            if (token.isEmpty())
                continue;
            const int at = name.indexOf (position, token);
            result << name.substring (position, at);
            juce::String replacement = token;
            for (const auto& [from, to] : words)
                if (token == from)
                    replacement = to;
            result << replacement;
            position = at + token.length();
        }
        return result + name.substring (position);
    }
} // namespace

juce::String findJackPartnerPort (const juce::String& inputName, const juce::StringArray& outputNames)
{
    if (! inputName.contains (":"))
        return {};

    // The colon stays in the prefix, so "synth:" does not match the ports of "synth2:".
    const auto owner = inputName.upToFirstOccurrenceOf (":", true, false);
    juce::StringArray sameClient;
    for (const auto& name : outputNames)
        if (name.startsWith (owner))
            sameClient.add (name);

    if (sameClient.size() == 1)
        return sameClient[0];

    // With several candidates the swapped name must exist exactly: "synth:midi_out_2" looks for
    // "synth:midi_in_2", and without it the result is empty.
    const auto partner = owner + withDirectionSwapped (inputName.fromFirstOccurrenceOf (":", false, false));
    return sameClient.contains (partner) ? partner : juce::String();
}

} // namespace ordo::midi
