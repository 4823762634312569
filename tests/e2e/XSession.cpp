/*
 * Drives a window from outside over one X connection: looks windows up by title, reads their
 * pixels and feeds keyboard and pointer input through XTest. Lookups walk the window tree from the
 * root each time, so no window id is cached here. Calls that act on the server end in XSync, so
 * the server has handled them before the method returns. Errors don't end the process: the
 * installed handler stores their code in gLastXError, which a method clears before a request and
 * reads after the sync. The waiting methods repeat such single attempts through waitUntil.
 */
#include "XSession.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <vector>

namespace e2e {

namespace {

// The default handler ends the process on any error, and windows come and
// go under the tests' feet (a program that quits destroys its window while
// it is being looked at): note the error and let the caller see a failure.
int gLastXError = 0;

// Xlib ignores the returned value. Calls that wait for a reply report the failure through their
// own result as well; for one-way requests the stored code is the only sign.
int keepGoing(Display*, XErrorEvent* event)
{
    // A later error overwrites an earlier one, so a reader has to clear the variable first and
    // sync before looking.
    gLastXError = event->error_code;
    return 0;
}

// Shift that brings the lowest set bit of mask to bit 0.
int shiftOf(unsigned long mask)
{
    int shift = 0;
    // The test for a nonzero mask ends the loop for mask 0, which has no set bit to find. 0xFF0000
    // gives 16.
    while (mask && !(mask & 1))
    {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Scales one colour channel to 0..255 whatever its width in the pixel.
unsigned channel(unsigned long pixel, unsigned long mask)
{
    // Without this, an empty mask would make maximum 0 and the division below fail.
    if (!mask)
        return 0;
    const unsigned long value = (pixel & mask) >> shiftOf(mask);
    const unsigned long maximum = mask >> shiftOf(mask);
    // Adding half the divisor rounds to nearest. With mask 0xF800 the maximum is 31, and a value
    // of 16 gives (4080 + 15) / 31 = 132.
    return unsigned((value * 255 + maximum / 2) / maximum);
}

// Gives an empty string when the window has no name or is gone, so callers can't tell these apart.
std::string titleOf(Display* display, Window window)
{
    XTextProperty property;
    if (!XGetWMName(display, window, &property) || !property.value)
        return std::string();
    std::string title;
    if (property.encoding == XA_STRING || property.format != 8)
        title.assign(reinterpret_cast<const char*>(property.value), property.nitems);
    else
    {
        char** list = nullptr;
        int count = 0;
        // Negative results are errors; a positive one counts characters that could not be
        // converted, and the text is still usable. Only the first string of the list is taken.
        if (XmbTextPropertyToTextList(display, &property, &list, &count) >= Success && count > 0)
            title = list[0];
        if (list)
            XFreeStringList(list);
    }
    // Xlib allocated the value, and the caller has to free it on both paths above.
    XFree(property.value);
    return title;
}

// Appends depth first, a window before its children.
void collectTitles(Display* display, Window window, std::vector<std::string>& titles)
{
    XWindowAttributes attributes;
    // IsViewable means that the window and all its ancestors are mapped, which is stricter than
    // being mapped itself.
    if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable)
    {
        const std::string title = titleOf(display, window);
        if (!title.empty())
            titles.push_back(title);
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // A window destroyed since its parent was listed fails here, and only its subtree is left out.
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return;
    for (unsigned i = 0; i < count; ++i)
        collectTitles(display, children[i], titles);
    if (children)
        XFree(children);
}

// Depth first like collectTitles, but ends at the first match. The title must match in full.
Window findIn(Display* display, Window window, const std::string& title)
{
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable &&
        titleOf(display, window) == title)
        return window;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    // XQueryTree lists children from the bottom of the stack to the top, so of several siblings
    // with the same title the lowest one is found.
    for (unsigned i = 0; i < count && !found; ++i)
        found = findIn(display, children[i], title);
    if (children)
        XFree(children);
    return found;
}

} // namespace

XSession::XSession(const std::string& display)
{
    // The handler is global to the process and stays after this session ends. It doesn't cover a
    // lost connection, which Xlib reports through a separate handler.
    XSetErrorHandler(keepGoing);
    display_ = XOpenDisplay(display.c_str());
    if (!display_)
    {
        error_ = "cannot connect to the X server at " + display;
        return;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    // A server without XTest leaves display_ open, so connected() is still true and only error()
    // tells.
    if (!XTestQueryExtension(display_, &event, &error, &major, &minor))
        error_ = "the X server at " + display + " has no XTest extension";
}

XSession::~XSession()
{
    if (display_)
        XCloseDisplay(display_);
}

WindowId XSession::findWindow(const std::string& title)
{
    if (!display_)
        return 0;
    const WindowId found = findIn(display_, DefaultRootWindow(display_), title);
    return found;
}

WindowId XSession::waitForWindow(const std::string& title, Milliseconds timeout)
{
    WindowId window = 0;
    // The condition stores each lookup in window, so after a timeout it holds the 0 of the last
    // try.
    waitUntil([&] { return (window = findWindow(title)) != 0; }, timeout, Milliseconds(50));
    return window;
}

bool XSession::waitForNoWindow(const std::string& title, Milliseconds timeout)
{
    return waitUntil([&] { return findWindow(title) == 0; }, timeout, Milliseconds(50));
}

std::string XSession::windowTitle(WindowId window)
{
    return display_ ? titleOf(display_, window) : std::string();
}

std::vector<std::string> XSession::windowTitles()
{
    std::vector<std::string> titles;
    if (display_)
        collectTitles(display_, DefaultRootWindow(display_), titles);
    return titles;
}

// On failure width and height keep the caller's values. The size excludes the window's border.
bool XSession::windowSize(WindowId window, int& width, int& height)
{
    XWindowAttributes attributes;
    if (!display_ || !XGetWindowAttributes(display_, window, &attributes))
        return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

bool XSession::resizeWindow(WindowId window, int width, int height)
{
    if (!display_ || width <= 0 || height <= 0)
        return false;
    XResizeWindow(display_, window, unsigned(width), unsigned(height));
    // False keeps events in the queue. True is returned once the request is handled, whether or
    // not the program has reacted to its new size.
    XSync(display_, False);
    return true;
}

Picture XSession::grab(WindowId window)
{
    Picture picture;
    int width = 0, height = 0;
    // windowSize also covers the missing connection, so display_ can be used below.
    if (!windowSize(window, width, height) || width <= 0 || height <= 0)
        return picture;
    XImage* image = XGetImage(display_, window, 0, 0, unsigned(width), unsigned(height), AllPlanes,
                              ZPixmap);
    // The picture gets its size only after this check, so a failed read returns an empty one.
    if (!image)
        return picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // XGetPixel hides the image's byte order and depth; the masks then tell where each
            // channel lies.
            const unsigned long pixel = XGetPixel(image, x, y);
            picture.pixels[size_t(y) * size_t(width) + size_t(x)] =
                rgb(channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                    channel(pixel, image->blue_mask));
        }
    // Frees the pixel data along with the structure.
    XDestroyImage(image);
    return picture;
}

void XSession::paintBackground(Rgb colour)
{
    if (!display_)
        return;
    XColor exact;
    // X colours have 16 bits per channel. 257 maps 0..255 onto the full range: 255 becomes 65535
    // and 128 becomes 0x8080.
    exact.red = static_cast<unsigned short>(red(colour) * 257);
    exact.green = static_cast<unsigned short>(green(colour) * 257);
    exact.blue = static_cast<unsigned short>(blue(colour) * 257);
    exact.flags = DoRed | DoGreen | DoBlue;
    const Window root = DefaultRootWindow(display_);
    // Fills in exact.pixel, which the next call needs.
    XAllocColor(display_, DefaultColormap(display_, DefaultScreen(display_)), &exact);
    XSetWindowBackground(display_, root, exact.pixel);
    // Setting a background doesn't repaint anything by itself; the clear makes it visible.
    XClearWindow(display_, root);
    XSync(display_, False);
}

bool XSession::focus(WindowId window, Milliseconds timeout)
{
    if (!display_)
        return false;
    return waitUntil(
        [&] {
            // Each try starts clean. The server refuses focus to a window that isn't viewable yet,
            // and such an error must not spoil later tries.
            gLastXError = 0;
            XSetInputFocus(display_, window, RevertToPointerRoot, CurrentTime);
            // Brings in any error of the focus request before it is tested.
            XSync(display_, False);
            Window focused = 0;
            int revert = 0;
            XGetInputFocus(display_, &focused, &revert);
            return gLastXError == 0 && focused == window;
        },
        timeout, Milliseconds(50));
}

bool XSession::sendKey(const std::string& key, bool down)
{
    if (!display_)
        return false;
    const KeySym symbol = XStringToKeysym(key.c_str());
    // 0 is no valid key code, so it stands for both an unknown name and a symbol missing from the
    // keyboard. No modifier is pressed: naming a capital letter presses the plain key.
    const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display_, symbol);
    if (!code)
        return false;
    // The last argument is a delay in milliseconds; CurrentTime is 0, so the event is sent at
    // once.
    const bool sent = XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
    XSync(display_, False);
    return sent;
}

bool XSession::pressKey(const std::string& key)
{
    return sendKey(key, true);
}

bool XSession::releaseKey(const std::string& key)
{
    return sendKey(key, false);
}

bool XSession::holdKey(const std::string& key, Milliseconds duration)
{
    // A press that failed leaves nothing to release.
    if (!pressKey(key))
        return false;
    pause(duration);
    return releaseKey(key);
}

bool XSession::tapKey(const std::string& key)
{
    const bool sent = holdKey(key, Milliseconds(40));
    pause(Milliseconds(40));
    return sent;
}

bool XSession::movePointer(WindowId window, int x, int y)
{
    if (!display_)
        return false;
    const Window root = DefaultRootWindow(display_);
    int rootX = 0, rootY = 0;
    Window child = 0;
    // XTest moves the pointer in screen coordinates, so the window's position is looked up anew
    // for each move.
    if (!XTranslateCoordinates(display_, window, root, x, y, &rootX, &rootY, &child))
        return false;
    const bool sent = XTestFakeMotionEvent(display_, DefaultScreen(display_), rootX, rootY,
                                           CurrentTime);
    XSync(display_, False);
    return sent;
}

bool XSession::pressButton(unsigned button)
{
    if (!display_)
        return false;
    const bool sent = XTestFakeButtonEvent(display_, button, True, CurrentTime);
    XSync(display_, False);
    return sent;
}

bool XSession::releaseButton(unsigned button)
{
    if (!display_)
        return false;
    const bool sent = XTestFakeButtonEvent(display_, button, False, CurrentTime);
    XSync(display_, False);
    return sent;
}

bool XSession::clickButton(unsigned button)
{
    // The release is skipped if the press was not sent.
    const bool sent = pressButton(button) && releaseButton(button);
    pause(Milliseconds(40));
    return sent;
}

bool XSession::drag(WindowId window, int fromX, int fromY, int toX, int toY)
{
    if (!movePointer(window, fromX, fromY) || !pressButton(1))
        return false;
    const int steps = 20;
    bool sent = true;
    for (int i = 1; i <= steps && sent; ++i)
    {
        pause(Milliseconds(15));
        // Multiplying before dividing makes the last step land exactly on the target: from 100 to
        // 200 the steps give 105, 110, up to 200.
        sent = movePointer(window, fromX + (toX - fromX) * i / steps,
                           fromY + (toY - fromY) * i / steps);
    }
    // The release comes first in the expression, so the button goes up even when a move failed.
    return releaseButton(1) && sent;
}

bool XSession::requestClose(WindowId window)
{
    if (!display_)
        return false;
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    // Format 32 makes the data an array of longs, as the protocol expects.
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    gLastXError = 0;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    XSendEvent(display_, window, False, NoEventMask, &event);
    XSync(display_, False);
    // Success means that the server took the message. Whether the program closes is for
    // waitForNoWindow to find out.
    return gLastXError == 0;
}

Picture XSession::grabWhen(WindowId window, const std::function<bool(const Picture&)>& condition,
                           Milliseconds timeout)
{
    Picture picture;
    waitUntil([&] {
        picture = grab(window);
        // The condition never sees an empty picture. After a timeout the last grab is returned
        // although it failed the condition, so callers must check it themselves.
        return !picture.empty() && condition(picture);
    }, timeout, Milliseconds(100));
    return picture;
}

} // namespace e2e
