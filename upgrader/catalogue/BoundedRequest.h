#pragma once

#include "upgrader/catalogue/TransferLimits.h"

#include <juce_core/juce_core.h>

#include <optional>

namespace orlo
{

/** What became of a GET to the firmware server. */
struct BoundedReply
{
    enum class Outcome
    {
        received,  // a 2xx answer, and its body when one was asked for
        failed,    // no answer, an answer of another status, a refused redirect, or a broken body
        timedOut,  // a limit of TransferLimits passed
        tooLarge,  // the body is, or says it is, longer than the caller takes
        cancelled, // the caller's TransferCancel was set
    };

    Outcome outcome = Outcome::failed;
    int status = 0;
    juce::MemoryBlock body;

    bool wasReceived() const { return outcome == Outcome::received; }
};

/**
    A GET with every wait bounded: the connection and the first answer by limits.connectMs, each
    silence of the body by limits.stallMs, the whole by limits.overallMs, and all of it by
    `cancel` (checked from a watching thread, so a request blocked in the network ends too).

    Redirects are followed here, at most five, and never from https to anything else: an image
    fetched over TLS must not be handed to whoever can answer in plain text on the way.

    With `readBody` false the answer's status is all that is taken (the server's probe). Otherwise
    at most `maxBytes` are read: a body announced longer is refused before it is read, and one that
    runs longer is abandoned at the first byte past the limit.
*/
BoundedReply boundedGet (const juce::URL& address, const TransferLimits& limits, juce::int64 maxBytes, bool readBody,
                         TransferCancel* cancel = nullptr);

/**
    Where a redirect from `from` with this Location leads, or nothing when it may not be followed:
    only http and https are followed, and never from https to http. Relative locations are taken
    against `from`.
*/
std::optional<juce::URL> redirectTarget (const juce::URL& from, const juce::String& location);

} // namespace orlo
