#pragma once
// A client connection to an X server, doing what a person at the screen
// (and a window manager) would: find a window by its title, read its size
// and pixels, type on the keyboard through the XTest extension, and ask the
// window to close.

#include <functional>
#include <string>
#include <vector>

#include "Deadline.h"
#include "Picture.h"

struct _XDisplay;

namespace e2e {

using WindowId = unsigned long;  // an X window id; 0 is none

class XSession
{
public:
    // Connects to display (such as ":3"); check connected() and error().
    explicit XSession(const std::string& display);
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    bool connected() const { return display_ != nullptr; }
    const std::string& error() const { return error_; }

    // A mapped window with exactly this title anywhere in the tree, or 0.
    WindowId findWindow(const std::string& title);
    // Polls for that window until timeout; 0 if it never appeared.
    WindowId waitForWindow(const std::string& title, Milliseconds timeout);
    // Polls until no mapped window has that title; false on timeout.
    bool waitForNoWindow(const std::string& title, Milliseconds timeout);

    std::string windowTitle(WindowId window);
    // The titles of all mapped windows that have one, for messages.
    std::vector<std::string> windowTitles();
    // False when the window does not exist (any more).
    bool windowSize(WindowId window, int& width, int& height);
    // Resizes the window as a window manager does when the user drags its
    // border (there is none here to do it); the program sees the new size
    // in its next events.
    bool resizeWindow(WindowId window, int width, int height);

    // The window's pixels as they are now; empty when it cannot be read.
    Picture grab(WindowId window);
    // Grabs every 100 ms until a picture meets the condition or timeout
    // passes; returns the last picture grabbed (empty if none could be).
    Picture grabWhen(WindowId window, const std::function<bool(const Picture&)>& condition,
                     Milliseconds timeout);

    // The screen behind all windows, in one colour: whatever of it still
    // shows inside a window is a place the window has not painted yet.
    void paintBackground(Rgb colour);

    // Gives the window the keyboard focus (there is no window manager to do
    // it) and waits until the server confirms it.
    bool focus(WindowId window, Milliseconds timeout = Milliseconds(5000));

    // Real key events through XTest, to the focused window. key is an X
    // keysym name: "q", "Left", "Up", "Escape", ...
    bool pressKey(const std::string& key);
    bool releaseKey(const std::string& key);
    // Press, hold for duration, release.
    bool holdKey(const std::string& key, Milliseconds duration);
    // A short press and release, followed by a short gap so that the next
    // tap of the same key is not taken for a key repeat.
    bool tapKey(const std::string& key);

    // Real pointer events through XTest: moves the pointer to (x, y) of the
    // window; presses or releases a button (1 left, 4 wheel up, 5 wheel
    // down) wherever the pointer is.
    bool movePointer(WindowId window, int x, int y);
    bool pressButton(unsigned button);
    bool releaseButton(unsigned button);
    // A press and release with a short gap after it; two of them within the
    // double-click time make a double click.
    bool clickButton(unsigned button);
    // Button 1 held from `from` to `to` of the window, in steps small enough
    // for every move to arrive as its own event.
    bool drag(WindowId window, int fromX, int fromY, int toX, int toY);

    // Sends WM_DELETE_WINDOW as a window manager does for the close button.
    bool requestClose(WindowId window);

private:
    bool sendKey(const std::string& key, bool down);

    _XDisplay* display_ = nullptr;
    std::string error_;
};

} // namespace e2e
