#pragma once

#include <atomic>

namespace orlo
{

/**
    How long one request to the firmware server may take. A server can accept the connection and
    then send nothing, or send forever: every wait of the catalogue client ends by these bounds.
*/
struct TransferLimits
{
    /** From the request until the server's first answer (headers and the first bytes of the body). */
    int connectMs = 10000;
    /** The longest time without a byte once the answer has begun. */
    int stallMs = 15000;
    /** The whole request, redirects included. */
    int overallMs = 60000;
};

/** The bounds of the catalogue document and of an image download. */
struct CatalogueLimits
{
    TransferLimits document { 10000, 15000, 60000 };
    // An image is at most 62 KB; two minutes leave room for a slow line, not for a server that trickles.
    TransferLimits image { 10000, 15000, 120000 };
};

/**
    Lets another thread end a request to the firmware server at once: the request in progress is
    abandoned and every request made while the flag stays set fails at its start. The owner
    clears it before the next piece of work that may use the network.
*/
class TransferCancel
{
public:
    void cancel() { cancelled = true; }
    void reset() { cancelled = false; }
    bool isCancelled() const { return cancelled; }

private:
    std::atomic<bool> cancelled { false };
};

} // namespace orlo
