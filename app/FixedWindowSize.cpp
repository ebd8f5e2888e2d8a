#include "app/FixedWindowSize.h"

#if JUCE_LINUX
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace ordo
{

void pinNativeWindowSize ([[maybe_unused]] juce::Component& topLevelWindow)
{
#if JUCE_LINUX
    auto* peer = topLevelWindow.getPeer();
    if (peer == nullptr)
        return;

    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;

    // Xlib's default error handler ends the process: a window that vanished meanwhile must not.
    auto* previousHandler = XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });

    // The hints are in the display's own pixels: on a scaled display the window's are more.
    const auto bounds = juce::Desktop::getInstance().getDisplays().logicalToPhysical (peer->getBounds());
    if (auto* hints = XAllocSizeHints())
    {
        hints->flags = PMinSize | PMaxSize | PPosition | PSize;
        hints->x = bounds.getX();
        hints->y = bounds.getY();
        hints->width = hints->min_width = hints->max_width = bounds.getWidth();
        hints->height = hints->min_height = hints->max_height = bounds.getHeight();
        XSetWMNormalHints (display, (::Window) (juce::pointer_sized_uint) peer->getNativeHandle(), hints);
        XFree (hints);
    }
    XSync (display, False);
    XSetErrorHandler (previousHandler);
    XCloseDisplay (display);
#endif
}

} // namespace ordo
