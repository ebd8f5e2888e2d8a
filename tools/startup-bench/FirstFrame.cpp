// Starts a program and measures, from the moment it is started, when the X server receives the
// first image the program puts into one of its windows (its first drawn frame, seen through the
// server's RECORD extension), how much processor time it had used by then (all its threads, the
// ended ones included), and how much resident memory it holds once it has settled. Prints
// "<milliseconds> <resident kB> <processor milliseconds>" and ends the program. The processor
// time tells the program's own work apart from waiting on a busy machine.
//
// Why not the DAMAGE extension: a window becoming visible, or being resized, is reported as
// damage by the server itself, before the program has drawn anything.
//
// Usage: ordo-first-frame <settle milliseconds> <program> [arguments...]

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/record.h>
#include <X11/extensions/shmproto.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/select.h>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;

// Windows come and go: an error about one that has gone is no reason to stop.
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

long windowPid (Display* display, Window window)
{
    const Atom pidAtom = XInternAtom (display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty (display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &remaining,
                            &data) == Success &&
        data != nullptr)
    {
        if (type == XA_CARDINAL && format == 32 && count == 1)
            pid = (long) *reinterpret_cast<unsigned long*> (data);
        XFree (data);
    }
    return pid;
}

long residentKilobytes (pid_t pid)
{
    std::ifstream status ("/proc/" + std::to_string (pid) + "/status");
    std::string line;
    while (std::getline (status, line))
        if (line.rfind ("VmRSS:", 0) == 0)
            return std::atol (line.c_str() + 6);
    return -1;
}

// The process's processor clock counts every thread it has had, those already ended included:
// work a program hands to a short-lived thread is still its own.
double processorMilliseconds (pid_t pid)
{
    clockid_t clock;
    timespec used {};
    if (clock_getcpuclockid (pid, &clock) != 0 || clock_gettime (clock, &used) != 0)
        return -1.0;
    return (double) used.tv_sec * 1.0e3 + (double) used.tv_nsec / 1.0e6;
}

void endProgram (pid_t pid)
{
    kill (pid, SIGTERM);
    for (int i = 0; i < 50; ++i)
    {
        if (waitpid (pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
    }
    kill (pid, SIGKILL);
    waitpid (pid, nullptr, 0);
}

struct Observation
{
    Display* queries = nullptr;
    pid_t pid = 0;
    int shmMajor = -1;
    Clock::time_point start;
    double firstFrameMilliseconds = -1.0;
    double processorAtFirstFrame = 0.0;
};

// Called for every recorded image request: PutImage, or MIT-SHM's ShmPutImage. Both name the
// drawable in the four bytes after the request header.
void onRecorded (XPointer closure, XRecordInterceptData* data)
{
    auto& observation = *reinterpret_cast<Observation*> (closure);
    if (data->category == XRecordFromClient && observation.firstFrameMilliseconds < 0.0 && data->data_len >= 2)
    {
        const auto* request = reinterpret_cast<const uint8_t*> (data->data);
        const bool isImage =
            request[0] == X_PutImage || (request[0] == observation.shmMajor && request[1] == X_ShmPutImage);
        uint32_t drawable = 0;
        std::memcpy (&drawable, request + 4, sizeof (drawable));
        if (data->client_swapped)
            drawable = __builtin_bswap32 (drawable);
        if (isImage && windowPid (observation.queries, drawable) == (long) observation.pid)
        {
            observation.firstFrameMilliseconds =
                std::chrono::duration<double, std::milli> (Clock::now() - observation.start).count();
            observation.processorAtFirstFrame = processorMilliseconds (observation.pid);
        }
    }
    XRecordFreeData (data);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf (stderr, "usage: ordo-first-frame <settle milliseconds> <program> [arguments...]\n");
        return 2;
    }
    const int settleMilliseconds = std::atoi (argv[1]);

    // RECORD delivers on a connection of its own; the other one asks about windows.
    Display* queries = XOpenDisplay (nullptr);
    Display* recording = XOpenDisplay (nullptr);
    if (queries == nullptr || recording == nullptr)
    {
        std::fprintf (stderr, "ordo-first-frame: cannot open the display\n");
        return 1;
    }
    XSetErrorHandler (&ignoreXError);
    int recordMajor = 0, recordMinor = 0;
    if (! XRecordQueryVersion (queries, &recordMajor, &recordMinor))
    {
        std::fprintf (stderr, "ordo-first-frame: the X server has no RECORD extension\n");
        return 1;
    }

    Observation observation;
    observation.queries = queries;
    int firstEvent = 0, firstError = 0;
    XQueryExtension (queries, "MIT-SHM", &observation.shmMajor, &firstEvent, &firstError);

    XRecordRange* ranges[2] = { XRecordAllocRange(), XRecordAllocRange() };
    ranges[0]->core_requests.first = ranges[0]->core_requests.last = X_PutImage;
    ranges[1]->ext_requests.ext_major.first = ranges[1]->ext_requests.ext_major.last =
        (unsigned char) observation.shmMajor;
    ranges[1]->ext_requests.ext_minor.first = ranges[1]->ext_requests.ext_minor.last = X_ShmPutImage;
    XRecordClientSpec clients = XRecordFutureClients;
    const XRecordContext context =
        XRecordCreateContext (queries, 0, &clients, 1, ranges, observation.shmMajor >= 0 ? 2 : 1);
    XSync (queries, False);
    if (! XRecordEnableContextAsync (recording, context, &onRecorded, reinterpret_cast<XPointer> (&observation)))
    {
        std::fprintf (stderr, "ordo-first-frame: cannot start recording\n");
        return 1;
    }

    observation.start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0)
    {
        execvp (argv[2], argv + 2);
        std::_Exit (127);
    }
    observation.pid = pid;

    const auto deadline = observation.start + std::chrono::seconds (30);
    const int fd = ConnectionNumber (recording);
    while (observation.firstFrameMilliseconds < 0.0 && Clock::now() < deadline)
    {
        XRecordProcessReplies (recording);
        if (observation.firstFrameMilliseconds >= 0.0)
            break;
        if (waitpid (pid, nullptr, WNOHANG) == pid)
        {
            std::fprintf (stderr, "ordo-first-frame: %s ended before drawing a window\n", argv[2]);
            return 1;
        }
        fd_set readable;
        FD_ZERO (&readable);
        FD_SET (fd, &readable);
        timeval timeout { 0, 100000 };
        select (fd + 1, &readable, nullptr, nullptr, &timeout);
    }

    if (observation.firstFrameMilliseconds < 0.0)
    {
        std::fprintf (stderr, "ordo-first-frame: %s drew no window within 30 s\n", argv[2]);
        endProgram (pid);
        return 1;
    }

    std::this_thread::sleep_for (std::chrono::milliseconds (settleMilliseconds));
    const long resident = residentKilobytes (pid);
    endProgram (pid);
    XRecordDisableContext (queries, context);
    XRecordFreeContext (queries, context);
    std::printf ("%.1f %ld %.1f\n", observation.firstFrameMilliseconds, resident, observation.processorAtFirstFrame);
    return 0;
}
