#include "upgrader/catalogue/BoundedRequest.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace orlo
{

namespace
{
    constexpr int redirectsFollowed = 5;
    // Each read blocks until it is full or the body ends, and the stall limit sees progress only
    // between reads: 4 KB come within the stall limit from any line fast enough to bring an image
    // within the overall limit. Smaller reads cost the toolkit's stream a copy of all it holds each.
    constexpr int readChunkBytes = 4096;
    constexpr auto watchInterval = std::chrono::milliseconds (25);
    // The stream's own time-out only backs the watch up (where a blocked read cannot be
    // cancelled): it must not end a body first, as a body cut short there reads as complete.
    constexpr int streamTimeoutMarginMs = 1000;

    bool isRedirectStatus (int status)
    {
        return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    }

    bool isSuccessfulStatus (int status)
    {
        return status >= 200 && status <= 299;
    }

    juce::String schemeOf (const juce::String& address)
    {
        return address.upToFirstOccurrenceOf ("://", false, false).toLowerCase();
    }

    bool startsWithScheme (const juce::String& location)
    {
        const auto colon = location.indexOfChar (':');
        if (colon <= 0)
            return false;
        const auto scheme = location.substring (0, colon);
        return juce::CharacterFunctions::isLetter (scheme[0]) &&
               scheme.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+.-");
    }

    /** The address up to its path: scheme, host and port. */
    juce::String originOf (const juce::String& address)
    {
        const auto hostStart = address.indexOf ("://");
        if (hostStart < 0)
            return address;
        const auto pathStart = address.indexOfChar (hostStart + 3, '/');
        return pathStart < 0 ? address : address.substring (0, pathStart);
    }

    /** The address without its last path segment, query or fragment, ending in "/". */
    juce::String folderOf (const juce::String& address)
    {
        const auto origin = originOf (address);
        auto path = address.substring (origin.length()).upToFirstOccurrenceOf ("?", false, false);
        path = path.upToFirstOccurrenceOf ("#", false, false);
        return origin + path.upToLastOccurrenceOf ("/", true, false).paddedLeft ('/', 1);
    }

    using Outcome = BoundedReply::Outcome;

    /**
        Ends a request that takes too long, or that its caller gave up: a thread of its own looks at
        the clock and the cancel flag, and cancels the stream in use, which a blocked read on the
        requesting thread notices.
    */
    class RequestWatch
    {
    public:
        using Clock = std::chrono::steady_clock;

        RequestWatch (const TransferLimits& limitsToUse, TransferCancel* cancelToWatch)
            : limits (limitsToUse)
            , cancel (cancelToWatch)
            , overallEnd (Clock::now() + std::chrono::milliseconds (limits.overallMs))
            , watcher ([this] { watch(); })
        {
        }

        ~RequestWatch()
        {
            {
                const std::lock_guard<std::mutex> lock (mutex);
                stopping = true;
            }
            changed.notify_all();
            watcher.join();
        }

        /** Watches this stream from now until end(); false when the request must not even start. */
        bool begin (juce::WebInputStream& stream)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            checkLocked();
            if (verdict != Outcome::received)
                return false;
            current = &stream;
            answering = false;
            lastSign = Clock::now();
            return true;
        }

        /** The server has answered: from now on each silence counts, not the wait for the answer. */
        void answered() { noteProgress (true); }
        void progressed() { noteProgress (answering); }

        void end()
        {
            const std::lock_guard<std::mutex> lock (mutex);
            current = nullptr;
        }

        /** Outcome::received while the request may go on; otherwise why it was ended. */
        Outcome ended()
        {
            const std::lock_guard<std::mutex> lock (mutex);
            return verdict;
        }

    private:
        void noteProgress (bool nowAnswering)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            answering = nowAnswering;
            lastSign = Clock::now();
        }

        void watch()
        {
            std::unique_lock<std::mutex> lock (mutex);
            while (! stopping)
            {
                checkLocked();
                changed.wait_for (lock, watchInterval);
            }
        }

        void checkLocked()
        {
            if (verdict != Outcome::received)
                return;

            const auto now = Clock::now();
            const auto silence = std::chrono::milliseconds (answering ? limits.stallMs : limits.connectMs);
            if (cancel != nullptr && cancel->isCancelled())
                verdict = Outcome::cancelled;
            else if (now >= overallEnd || (current != nullptr && now >= lastSign + silence))
                verdict = Outcome::timedOut;
            else
                return;

            if (current != nullptr)
                current->cancel();
        }

        const TransferLimits limits;
        TransferCancel* const cancel;
        const Clock::time_point overallEnd;

        std::mutex mutex;
        std::condition_variable changed;
        juce::WebInputStream* current = nullptr;
        bool answering = false;
        Clock::time_point lastSign = Clock::now();
        Outcome verdict = Outcome::received;
        bool stopping = false;
        std::thread watcher; // last: it starts once everything above is there
    };

    BoundedReply endedWith (Outcome outcome, int status = 0)
    {
        BoundedReply reply;
        reply.outcome = outcome;
        reply.status = status;
        return reply;
    }

    /** Reads the body into the reply; false when it runs past maxBytes. */
    bool readBodyInto (juce::WebInputStream& stream, RequestWatch& watch, juce::int64 maxBytes, juce::MemoryBlock& body)
    {
        juce::MemoryOutputStream out (body, false);
        char buffer[readChunkBytes];
        while (! stream.isExhausted())
        {
            const auto count = stream.read (buffer, readChunkBytes);
            if (count <= 0)
                break;
            watch.progressed();
            if ((juce::int64) out.getDataSize() + count > maxBytes)
                return false;
            out.write (buffer, (size_t) count);
        }
        return true;
    }
} // namespace

std::optional<juce::URL> redirectTarget (const juce::URL& from, const juce::String& location)
{
    const auto target = location.trim();
    if (target.isEmpty())
        return std::nullopt;

    const auto fromAddress = from.toString (true);
    juce::String resolved;
    if (startsWithScheme (target))
        resolved = target;
    else if (target.startsWith ("//"))
        resolved = schemeOf (fromAddress) + ":" + target;
    else if (target.startsWithChar ('/'))
        resolved = originOf (fromAddress) + target;
    else
        resolved = folderOf (fromAddress) + target;

    const auto fromScheme = schemeOf (fromAddress);
    const auto toScheme = schemeOf (resolved);
    if (toScheme != "http" && toScheme != "https")
        return std::nullopt;
    if (fromScheme == "https" && toScheme != "https")
        return std::nullopt;
    return juce::URL (resolved);
}

BoundedReply boundedGet (const juce::URL& address, const TransferLimits& limits, juce::int64 maxBytes, bool readBody,
                         TransferCancel* cancel)
{
    RequestWatch watch (limits, cancel);
    const auto streamTimeoutMs = juce::jmax (limits.connectMs, limits.stallMs) + streamTimeoutMarginMs;
    auto current = address;

    for (int redirects = 0;; ++redirects)
    {
        juce::WebInputStream stream (current, false);
        stream.withConnectionTimeout (streamTimeoutMs).withNumRedirectsToFollow (0);
        if (! watch.begin (stream))
            return endedWith (watch.ended());

        const bool connected = stream.connect (nullptr);
        watch.answered();
        if (const auto stopped = watch.ended(); stopped != Outcome::received)
        {
            watch.end();
            return endedWith (stopped);
        }

        const auto status = stream.getStatusCode();
        if (connected && isRedirectStatus (status))
        {
            const auto location = stream.getResponseHeaders()["Location"];
            watch.end();
            const auto next = redirectTarget (current, location);
            if (! next.has_value() || redirects >= redirectsFollowed)
                return endedWith (Outcome::failed, status);
            current = *next;
            continue;
        }

        if (! connected || ! isSuccessfulStatus (status))
        {
            watch.end();
            return endedWith (Outcome::failed, status);
        }

        if (! readBody)
        {
            watch.end();
            return endedWith (Outcome::received, status);
        }

        // A body announced too long is refused before a byte of it is read.
        const auto announced = stream.getTotalLength();
        if (announced > maxBytes)
        {
            watch.end();
            return endedWith (Outcome::tooLarge, status);
        }

        BoundedReply reply;
        reply.status = status;
        const bool fits = readBodyInto (stream, watch, maxBytes, reply.body);
        // The stream ends a body it cut short (its own time-out) as if it were complete: only its
        // error state and the announced length tell.
        const bool broken = stream.isError() || (announced >= 0 && (juce::int64) reply.body.getSize() != announced);
        watch.end();

        const auto stopped = watch.ended();
        if (! fits)
            reply.outcome = Outcome::tooLarge;
        else if (stopped != Outcome::received)
            reply.outcome = stopped;
        else
            reply.outcome = broken ? Outcome::failed : Outcome::received;

        if (! reply.wasReceived())
            reply.body.reset();
        return reply;
    }
}

} // namespace orlo
