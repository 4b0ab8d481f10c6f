// Finds a top-level window by its title on the X display and reports its client size or
// its class (what docks match to a desktop entry's StartupWMClass), or asks it to close
// the way a window manager's close button does (WM_DELETE_WINDOW).
//   x11_window size TITLE SECONDS   prints "WIDTHxHEIGHT" once the window is mapped
//   x11_window class TITLE          prints the class of WM_CLASS
//   x11_window close TITLE
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

Window findByTitle(Display* display, Window window, const char* title)
{
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        const bool match = std::strcmp(name, title) == 0;
        XFree(name);
        XWindowAttributes attributes;
        if (match && XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable)
            return window;
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i)
            found = findByTitle(display, children[i], title);
        if (children)
            XFree(children);
    }
    return found;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: x11_window size|class|close TITLE [SECONDS]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "x11_window: cannot open the display\n");
        return 2;
    }
    const std::string command = argv[1];
    const double seconds = argc > 3 ? std::atof(argv[3]) : 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    Window window = 0;
    while (!(window = findByTitle(display, DefaultRootWindow(display), argv[2]))
           && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!window) {
        std::fprintf(stderr, "x11_window: no window titled \"%s\"\n", argv[2]);
        return 1;
    }
    if (command == "size") {
        XWindowAttributes attributes;
        XGetWindowAttributes(display, window, &attributes);
        std::printf("%dx%d\n", attributes.width, attributes.height);
    } else if (command == "class") {
        XClassHint hint{};
        if (!XGetClassHint(display, window, &hint)) {
            std::fprintf(stderr, "x11_window: the window has no WM_CLASS\n");
            return 1;
        }
        std::printf("%s\n", hint.res_class);
        XFree(hint.res_name);
        XFree(hint.res_class);
    } else if (command == "close") {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &event);
        XFlush(display);
    } else {
        std::fprintf(stderr, "x11_window: unknown command %s\n", command.c_str());
        return 2;
    }
    XCloseDisplay(display);
    return 0;
}
