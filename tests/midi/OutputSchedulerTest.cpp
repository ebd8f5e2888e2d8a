#include "midi/jack/OutputScheduler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using ordo::midi::OutputScheduler;

namespace
{
constexpr double rate = 48000.0;  // 48 frames per millisecond
constexpr int64_t notPlaced = -1; // still queued when the periods ran out
constexpr int64_t dropped = -2;   // no period could ever carry it

struct Message
{
    int visibleFrom; // the first period whose thread finds it queued
    uint64_t sentMicroseconds;
    size_t size = 3;
};

/** Runs the periods as the real-time thread does and returns where each message went, in frames. */
struct Periods
{
    std::vector<uint32_t> periodStarts;
    std::vector<Message> messages;
    int firstLivePeriod = 0; // the periods before it only pass (a connection not live yet)
    uint32_t frames = 256;   // per period
    size_t budget = OutputScheduler::budgetFor (32768);

    std::vector<int64_t> go() const
    {
        OutputScheduler scheduler (budget);
        std::vector<int64_t> where (messages.size(), notPlaced);
        size_t next = 0;
        int64_t start = 0; // the period's start on a clock that does not wrap
        for (size_t p = 0; p < periodStarts.size(); ++p)
        {
            if (p > 0)
                start += (uint32_t) (periodStarts[p] - periodStarts[p - 1]);
            scheduler.beginPeriod (periodStarts[p], frames, rate);
            if ((int) p < firstLivePeriod)
                continue;

            while (next < messages.size() && messages[next].visibleFrom <= (int) p)
            {
                const auto& m = messages[next];
                const auto placement = scheduler.place (m.sentMicroseconds, m.size);
                if (placement.kind == OutputScheduler::Placement::Kind::later)
                    break;
                if (placement.kind == OutputScheduler::Placement::Kind::never)
                {
                    where[next++] = dropped;
                    continue;
                }
                EXPECT_LT (placement.offset, frames);
                scheduler.placed (m.sentMicroseconds, placement.offset, m.size);
                where[next++] = start + placement.offset;
            }
        }
        return where;
    }
};

std::vector<uint32_t> regularPeriods (int count, uint32_t frames = 256)
{
    std::vector<uint32_t> starts;
    for (int i = 0; i < count; ++i)
        starts.push_back ((uint32_t) i * frames);
    return starts;
}

/**
    Every pause on the wire at least as long as the sender made it, to within a frame, up to a
    period (and never less than 2 ms); a longer one at least that long. Never out of order.
*/
void expectPausesKept (const Periods& run, const std::vector<int64_t>& where, const char* name)
{
    const double longestKept = std::max ((double) run.frames, 2.0 * rate / 1000.0);
    int64_t previous = -1;
    for (size_t i = 0; i < where.size(); ++i)
    {
        if (where[i] < 0)
            continue;
        if (previous >= 0)
        {
            const auto pause = run.messages[i].sentMicroseconds - run.messages[(size_t) previous].sentMicroseconds;
            const auto kept = std::min (std::floor ((double) pause * rate / 1.0e6), longestKept);
            EXPECT_GE ((double) (where[i] - where[(size_t) previous]), kept) << name << ", message " << i;
        }
        previous = (int64_t) i;
    }
}

std::vector<Message> burst (int count, int visibleFrom, uint64_t sent, size_t size = 3)
{
    return std::vector<Message> ((size_t) count, Message { visibleFrom, sent, size });
}

std::vector<int64_t> repeated (int count, int64_t frame)
{
    return std::vector<int64_t> ((size_t) count, frame);
}

template<typename T>
std::vector<T> joined (std::initializer_list<std::vector<T>> parts)
{
    std::vector<T> all;
    for (const auto& part : parts)
        all.insert (all.end(), part.begin(), part.end());
    return all;
}
} // namespace

TEST (OutputScheduler, KeepsEveryShortPauseHoweverLateTheMessagesAreFound)
{
    struct Case
    {
        const char* name;
        Periods run;
        std::vector<int64_t> expected;
    };

    const std::vector<Case> cases = {
        { "pairs 1 ms apart, found in one period, keep their pauses there",
          { regularPeriods (3), { { 1, 10000 }, { 1, 10005 }, { 1, 11010 }, { 1, 11012 }, { 1, 12020 } } },
          { 256, 256, 304, 304, 352 } },
        { "a pause longer than the rest of the period ends in the next one",
          { regularPeriods (4), { { 1, 0 }, { 1, 5000 }, { 1, 6000 } } },
          { 256, 496, 544 } },
        { "the period's thread woke late: six pauses found at once are all kept",
          { regularPeriods (4),
            { { 2, 0 }, { 2, 1000 }, { 2, 2000 }, { 2, 3000 }, { 2, 4000 }, { 2, 5000 }, { 2, 6000 } } },
          { 512, 560, 608, 656, 704, 752, 800 } },
        { "a message older than a period goes where it is found, not next to the one ahead",
          { regularPeriods (5), { { 0, 0 }, { 3, 1000 }, { 3, 2000 } } },
          { 0, 768, 816 } },
        { "messages held until a connection is live go with their pauses, the first at once",
          { regularPeriods (6), { { 0, 0 }, { 0, 2000 }, { 0, 2010 }, { 0, 3010 }, { 0, 3020 } }, 3 },
          { 768, 864, 864, 912, 912 } },
        { "a period the server skipped", { { 0, 512, 768 }, { { 0, 0 }, { 1, 1000 }, { 1, 2000 } } }, { 0, 512, 560 } },
        { "the server's frame clock wraps",
          { { 0xFFFFFF00u, 0, 256 }, { { 0, 0 }, { 0, 5000 }, { 0, 6000 } } },
          { 0, 240, 288 } },
        { "periods shorter than 2 ms keep a 2 ms pause in full",
          { regularPeriods (5, 64), { { 1, 0 }, { 1, 2000 }, { 1, 3000 } }, 0, 64 },
          { 64, 160, 208 } },
    };

    for (const auto& c : cases)
    {
        const auto where = c.run.go();
        EXPECT_EQ (where, c.expected) << c.name;
        expectPausesKept (c.run, where, c.name);
    }
}

TEST (OutputScheduler, ALongPauseGivesBackTheLatencyTheOutputTookOn)
{
    // Held three periods until the connection was live: the answer's wait (20 ms) absorbs that,
    // and the next message goes at the start of the period that finds it.
    Periods held { regularPeriods (6), { { 0, 0 }, { 4, 20000 }, { 4, 21000 } }, 3 };
    EXPECT_EQ (held.go(), (std::vector<int64_t> { 768, 1024, 1072 }));
    expectPausesKept (held, held.go(), "held");

    // 2,000 messages handed over at once: as many as a period carries, the rest in the next. A
    // message 1 ms after them keeps its pause from where the last of them went; one whose pause
    // ends before the period that finds it goes at that period's start.
    Periods burst1 { regularPeriods (6),
                     joined<Message> ({ burst (2000, 1, 50000), { { 2, 51000 }, { 2, 51010 }, { 4, 56010 } } }) };
    EXPECT_EQ (burst1.go(), joined<int64_t> ({ repeated (1364, 256), repeated (636, 512), { 560, 560, 1024 } }));
    expectPausesKept (burst1, burst1.go(), "burst");

    // Far behind (a burst of three periods): a pause of 20 ms is kept one period long.
    Periods behind { regularPeriods (6), joined<Message> ({ burst (3000, 1, 50000), { { 2, 70000 } } }) };
    EXPECT_EQ (behind.go(),
               joined<int64_t> ({ repeated (1364, 256), repeated (1364, 512), repeated (272, 768), { 1024 } }));
    expectPausesKept (behind, behind.go(), "behind");
}

TEST (OutputScheduler, APeriodCarriesWhatTheServersTransportCarriesAndNoMore)
{
    // The largest counts that arrive whole on one port in one period, measured per event size.
    struct Case
    {
        size_t size;
        int perPeriod;
    };
    for (const auto c : { Case { 1, 1364 }, Case { 3, 1364 }, Case { 8, 1364 }, Case { 9, 1023 }, Case { 16, 1023 },
                          Case { 17, 818 }, Case { 100, 272 }, Case { 600, 53 } })
    {
        Periods run { regularPeriods (3), burst (c.perPeriod + 1, 0, 0, c.size) };
        EXPECT_EQ (run.go(), joined<int64_t> ({ repeated (c.perPeriod, 0), { 256 } })) << c.size << " bytes";
    }
}

TEST (OutputScheduler, AMessageNoPeriodCanCarryIsDroppedAndTheRestGoOn)
{
    const size_t budget = OutputScheduler::budgetFor (32768);
    size_t largest = 1;
    while (OutputScheduler::costOf (largest + 1) <= budget)
        ++largest;

    Periods run { regularPeriods (3), { { 0, 0 }, { 0, 0, largest + 1 }, { 0, 1000 }, { 1, 2000, largest } } };
    EXPECT_EQ (run.go(), (std::vector<int64_t> { 0, dropped, 48, 256 }));

    // Nothing goes before the first period has begun, and a server with no room carries nothing.
    OutputScheduler unstarted (budget);
    EXPECT_EQ (unstarted.place (0, 3).kind, OutputScheduler::Placement::Kind::later);
    EXPECT_EQ (OutputScheduler (OutputScheduler::budgetFor (8)).place (0, 3).kind,
               OutputScheduler::Placement::Kind::never);
}
