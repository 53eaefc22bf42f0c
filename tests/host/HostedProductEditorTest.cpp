// The finished plug-in's editor through the VST3 boundary, in a real X11 window (run under Xvfb):
// pointer events from the X server's test extension move a knob, and the host sees the change
// inside a gesture. The Standalone application starts, shows its editor and closes when asked.

#include "tests/host/HostFixture.h"
#include "tests/support/ProductCanvas.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <gtest/gtest.h>

#include <poll.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
using vornic::test::loadBuiltPlugin;

struct DisplayCloser
{
    void operator() (Display* d) const { XCloseDisplay (d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

/** Moves the X pointer and presses or releases buttons; each returns once the X server has
    handled the request and queued its events, which the windows then take in order. */
struct Pointer
{
    Display* display;

    void moveTo (juce::Point<int> p)
    {
        XTestFakeMotionEvent (display, -1, p.x, p.y, CurrentTime);
        XSync (display, False);
    }

    void button (bool down)
    {
        XTestFakeButtonEvent (display, 1, down ? True : False, CurrentTime);
        XSync (display, False);
    }
};

class GestureWatch : public juce::AudioProcessorParameter::Listener
{
public:
    void parameterValueChanged (int, float) override { ++changes; }
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }

    int changes = 0, begins = 0, ends = 0;
};

bool hasTestExtension (Display* d)
{
    int event = 0, error = 0, major = 0, minor = 0;
    return XTestQueryExtension (d, &event, &error, &major, &minor) == True;
}

/** A host's plug-in window: a top-level window holding the hosted editor at its origin. */
struct PluginWindow : juce::Component
{
    explicit PluginWindow (juce::AudioPluginInstance& p) : plugin (p), editor (p.createEditorIfNeeded())
    {
        if (editor == nullptr)
            return;
        addAndMakeVisible (*editor);
        setSize (editor->getWidth(), editor->getHeight());
        setTopLeftPosition (40, 40);
        addToDesktop (0);
        setVisible (true);
    }

    ~PluginWindow() override
    {
        vornic::test::closeHostedEditor (*this, editor);
        removeFromDesktop();
    }

    juce::AudioPluginInstance& plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

TEST (HostedProductEditor, AKnobDraggedWithTheX11PointerChangesItsParameterInOneGesture)
{
    DisplayPtr display (XOpenDisplay (nullptr));
    if (display == nullptr || ! hasTestExtension (display.get()))
        GTEST_SKIP() << "needs an X display with the XTEST extension (run under xvfb-run)";

    auto plugin = loadBuiltPlugin();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());
    auto window = std::make_unique<PluginWindow> (*plugin);
    ASSERT_NE (window->editor, nullptr);
    EXPECT_EQ (window->editor->getWidth(), 820) << "the product's editor at 100 percent";
    EXPECT_EQ (window->editor->getHeight(), 620);
    // The pointer reaches the editor only once the X server shows the host's window, its embedding
    // window and the plug-in's own window inside that (JUCE adds a 1 x 1 helper, never shown).
    const auto viewable = [&]
    {
        int shown = 0, hidden = 0;
        std::function<void (Window)> visit = [&] (Window w)
        {
            XWindowAttributes attributes {};
            if (XGetWindowAttributes (display.get(), w, &attributes) == 0)
                return;
            if (attributes.width > 1 || attributes.height > 1)
                ++(attributes.map_state == IsViewable && attributes.width >= 820 && attributes.height >= 620 ? shown
                                                                                                             : hidden);
            Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;
            if (XQueryTree (display.get(), w, &root, &parent, &children, &count) == 0)
                return;
            for (unsigned int i = 0; i < count; ++i)
                visit (children[i]);
            if (children != nullptr)
                XFree (children);
        };
        visit ((Window) (juce::pointer_sized_uint) window->getWindowHandle());
        return shown >= 3 && hidden == 0;
    };
    ASSERT_TRUE (vornic::test::runMessagesUntil (viewable));

    auto* depth = vornic::host::findParameter (*plugin, "depth");
    ASSERT_NE (depth, nullptr);
    GestureWatch watch;
    depth->addListener (&watch);
    const auto before = depth->getValue();

    const auto origin = window->editor->getScreenPosition();
    const auto dial = origin + juce::Point<int> (vornic::test::depthDial.x, vornic::test::depthDial.y);
    Pointer pointer { display.get() };
    pointer.moveTo (dial);
    pointer.button (true);
    // Each step up is seen once the host hears of it: the first arms the drag and opens the
    // gesture, the others change the value. The release is seen once the gesture ends.
    for (int i = 1; i <= 10; ++i)
    {
        const auto heard = watch.changes + watch.begins;
        pointer.moveTo (dial - juce::Point<int> (0, 6 * i));
        EXPECT_TRUE (vornic::test::runMessagesUntil ([&] { return watch.changes + watch.begins > heard; }))
            << "step " << i;
    }
    pointer.button (false);
    EXPECT_TRUE (vornic::test::runMessagesUntil ([&] { return watch.ends > 0; }));

    EXPECT_GT (depth->getValue(), before + 0.1f) << "dragged up by 60 pixels";
    EXPECT_GT (watch.changes, 0);
    EXPECT_EQ (watch.begins, 1);
    EXPECT_EQ (watch.ends, 1);

    depth->removeListener (&watch);
}

/** What the X server reports about top-level windows: their creation, mapping, resizing and their
    titles. Each report is a moment to look at the windows again. */
class XReports
{
public:
    explicit XReports (Display* d) : display (d)
    {
        XSelectInput (display, DefaultRootWindow (display), SubstructureNotifyMask);
        XSync (display, False);
    }

    ~XReports()
    {
        XSelectInput (display, DefaultRootWindow (display), NoEventMask);
        XSync (display, False);
    }

    /** Waits for the next reports and takes them in; false once the bound, which only stops a hang
        on a starved machine, has passed. A new window is watched for its title from its creation
        report on; a title it had before that is there when the windows are looked at next. */
    bool awaitNext()
    {
        const auto now = juce::Time::getMillisecondCounter();
        if (now >= end)
            return false;
        if (XPending (display) == 0)
        {
            pollfd connection { ConnectionNumber (display), POLLIN, 0 };
            ::poll (&connection, 1, (int) (end - now));
        }
        while (XPending (display) > 0)
        {
            XEvent report {};
            XNextEvent (display, &report);
            if (report.type == CreateNotify)
                XSelectInput (display, report.xcreatewindow.window, PropertyChangeMask);
        }
        return true;
    }

private:
    Display* display;
    const juce::uint32 end = juce::Time::getMillisecondCounter() + 120000;
};

/** The top-level windows whose name contains text, searched through the whole tree. */
void findWindows (Display* d, Window w, const char* text, std::vector<Window>& found)
{
    // The title may be UTF-8 (which XFetchName refuses); an ASCII title reads the same either way.
    XTextProperty title {};
    if (XGetWMName (d, w, &title) != 0 && title.value != nullptr)
    {
        if (juce::String::fromUTF8 ((const char*) title.value, (int) title.nitems).contains (text))
            found.push_back (w);
        XFree (title.value);
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (d, w, &root, &parent, &children, &count))
    {
        for (unsigned int i = 0; i < count; ++i)
            findWindows (d, children[i], text, found);
        if (children != nullptr)
            XFree (children);
    }
}

TEST (HostedProductEditor, StandaloneStartsShowsTheEditorAndClosesCleanly)
{
    DisplayPtr display (XOpenDisplay (nullptr));
    if (display == nullptr)
        GTEST_SKIP() << "needs an X display (run under xvfb-run)";

    // A desktop's window manager has made these atoms before any application starts; JUCE only
    // looks them up, so on a bare Xvfb they must exist before the application opens its display.
    const auto protocols = XInternAtom (display.get(), "WM_PROTOCOLS", False);
    const auto deleteWindow = XInternAtom (display.get(), "WM_DELETE_WINDOW", False);
    XSync (display.get(), False);

    const juce::File app (VORNIC_STANDALONE);
    ASSERT_TRUE (app.existsAsFile()) << app.getFullPathName();
    juce::ChildProcess process;
    ASSERT_TRUE (process.start (juce::StringArray { app.getFullPathName() },
                                juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));

    // The application's window, once it is shown at the editor's size (it is created small and
    // unmapped, then sized and mapped, and then looked for again at each of those reports).
    const auto editorWindow = [&display]() -> Window
    {
        std::vector<Window> windows;
        findWindows (display.get(), DefaultRootWindow (display.get()), "Vornic Modulator", windows);
        for (auto w : windows)
        {
            XWindowAttributes attributes {};
            if (XGetWindowAttributes (display.get(), w, &attributes) != 0 && attributes.map_state == IsViewable &&
                attributes.width >= 820 * 6 / 10 && attributes.height >= 620 * 6 / 10)
                return w;
        }
        return 0;
    };
    Window shown = 0;
    XReports reports (display.get());
    while ((shown = editorWindow()) == 0 && process.isRunning() && reports.awaitNext())
    {
    }
    ASSERT_NE (shown, 0u) << "no window showed the editor";
    ASSERT_TRUE (process.isRunning());

    // The window manager's close request, as a close button sends it. An application still busy
    // opening may not act on it yet, so it is repeated until the process ends; the bound on
    // repeats only stops a hang.
    XEvent close {};
    close.xclient.type = ClientMessage;
    close.xclient.window = shown;
    close.xclient.message_type = protocols;
    close.xclient.format = 32;
    close.xclient.data.l[0] = (long) deleteWindow;
    close.xclient.data.l[1] = CurrentTime;

    auto finished = false;
    for (int attempt = 0; attempt < 120 && ! finished; ++attempt)
    {
        XSendEvent (display.get(), shown, False, NoEventMask, &close);
        XFlush (display.get());
        finished = process.waitForProcessToFinish (500);
    }
    if (! finished)
        process.kill();
    EXPECT_TRUE (finished) << "still running after the close request: " << process.readAllProcessOutput();
    EXPECT_EQ (process.getExitCode(), 0u);
}

} // namespace
