// Resizes that the host, not the user, drives, through the built VST3 and JUCE's VST3 hosting in a
// real X window: the host's proportion is taken and letterboxed, corrected to the design proportion
// once the resize has settled with no mouse button held, and left letterboxed when the host puts
// its window back. What is checked is what the host sees: its view's size and the window's pixels.

#include "tests/host/HostFixture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <memory>
#include <vector>

using vornic::test::loadBuiltPlugin;
using vornic::test::runMessagesFor;
using vornic::test::runMessagesUntil;
using vornic::test::savedScale;

namespace
{
/** A host's plug-in window: a top-level X window around the hosted view. A cooperative host
    follows the plug-in's size requests; a refusing one puts its view back to the size it chose. */
struct ResizingHost : juce::Component
{
    explicit ResizingHost (juce::AudioPluginInstance& plugin) : view (plugin.createEditorIfNeeded())
    {
        if (view == nullptr)
            return;
        addAndMakeVisible (*view);
        setSize (view->getWidth(), view->getHeight());
        addToDesktop (0);
        setVisible (true);
    }

    ~ResizingHost() override
    {
        vornic::test::closeHostedEditor (*this, view);
        removeFromDesktop();
    }

    /** The user drags the host's window frame: the host sizes the plug-in's view to it. */
    void resizeFromHost (int width, int height)
    {
        chosen = { width, height };
        view->setSize (width, height);
    }

    juce::Point<int> seen() const { return { view->getWidth(), view->getHeight() }; }

    void childBoundsChanged (juce::Component* child) override
    {
        if (child != view.get())
            return;
        setSize (view->getWidth(), view->getHeight());
        if (refuses && seen() != chosen)
        {
            ++refusedRequests;
            // Not from inside the plug-in's own request: the host answers it first.
            juce::MessageManager::callAsync (
                [safe = juce::Component::SafePointer<ResizingHost> (this)]
                {
                    if (safe != nullptr)
                        safe->view->setSize (safe->chosen.x, safe->chosen.y);
                });
        }
    }

    /** The window's pixels as the X server shows them (the plug-in's own window included). */
    juce::Image grab() const
    {
        auto* peer = getPeer();
        auto* display = peer != nullptr ? XOpenDisplay (nullptr) : nullptr;
        if (display == nullptr)
            return {};
        juce::Image image;
        const auto window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
        XSync (display, False);
        if (auto* x =
                XGetImage (display, window, 0, 0, (unsigned) getWidth(), (unsigned) getHeight(), AllPlanes, ZPixmap))
        {
            image = juce::Image (juce::Image::RGB, getWidth(), getHeight(), false);
            for (int y = 0; y < getHeight(); ++y)
                for (int xx = 0; xx < getWidth(); ++xx)
                    image.setPixelAt (xx, y, juce::Colour ((juce::uint32) XGetPixel (x, xx, y) | 0xff000000u));
            XDestroyImage (x);
        }
        XCloseDisplay (display);
        return image;
    }

    std::unique_ptr<juce::AudioProcessorEditor> view;
    bool refuses = false;
    int refusedRequests = 0;
    juce::Point<int> chosen;
};

bool columnIsOneColour (const juce::Image& image, int x)
{
    for (int y = 1; y < image.getHeight(); ++y)
        if (image.getPixelAt (x, y) != image.getPixelAt (x, 0))
            return false;
    return true;
}

/** The canvas has been drawn: its middle column shows header, controls and footer. */
bool canvasShown (const ResizingHost& host)
{
    const auto image = host.grab();
    return image.isValid() && ! columnIsOneColour (image, image.getWidth() / 2);
}

/** Letterboxed left and right: plain margins of the given width on each side of a drawn canvas. */
bool letterboxedWithMargins (const ResizingHost& host, int margin)
{
    const auto image = host.grab();
    if (! image.isValid() || image.getWidth() != host.getWidth())
        return false;
    const auto w = image.getWidth();
    return columnIsOneColour (image, margin / 2) && columnIsOneColour (image, w - 1 - margin / 2) &&
           image.getPixelAt (margin / 2, 0) == image.getPixelAt (w - 1 - margin / 2, 0) &&
           ! columnIsOneColour (image, margin + 4) && ! columnIsOneColour (image, w / 2);
}

/** The left mouse button held down on the X server, away from every test window, as a user holds
    it on a host's window frame; released when it goes. */
class HeldMouseButton
{
public:
    HeldMouseButton() : display (XOpenDisplay (nullptr))
    {
        if (display == nullptr)
            return;
        const auto screen = DefaultScreen (display);
        XTestFakeMotionEvent (display, screen, DisplayWidth (display, screen) - 4, DisplayHeight (display, screen) - 4,
                              CurrentTime);
        XTestFakeButtonEvent (display, 1, True, CurrentTime);
        XSync (display, False);
    }

    ~HeldMouseButton() { release(); }

    void release()
    {
        if (display == nullptr)
            return;
        XTestFakeButtonEvent (display, 1, False, CurrentTime);
        XSync (display, False);
        XCloseDisplay (display);
        display = nullptr;
    }

    bool isHeld() const { return display != nullptr; }

private:
    Display* display;
};

class HostedResize : public ::testing::Test
{
protected:
    void SetUp() override
    {
        plugin = loadBuiltPlugin();
        ASSERT_NE (plugin, nullptr);
        host = std::make_unique<ResizingHost> (*plugin);
        ASSERT_NE (host->view, nullptr);
        // The first resize after the editor has drawn itself is a live resize with a settle step.
        ASSERT_TRUE (runMessagesUntil ([this] { return canvasShown (*host); })) << "the editor never drew";
        ASSERT_EQ (host->seen(), juce::Point<int> (820, 620));
    }

    void TearDown() override
    {
        host.reset();
        plugin.reset();
    }

    bool hostSees (juce::Point<int> size)
    {
        return runMessagesUntil ([this, size] { return host->seen() == size; });
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<ResizingHost> host;
};
} // namespace

TEST_F (HostedResize, HostProportionIsLetterboxedThenCorrectedOnlyOnceNoButtonIsHeld)
{
    // The width changed more than the height: the width decides.
    host->resizeFromHost (1000, 620);
    ASSERT_TRUE (hostSees ({ 1000, 756 }))
        << "corrected after the resize settled; host sees " << host->seen().x << " x " << host->seen().y;
    EXPECT_NEAR (savedScale (*plugin), 756.0 / 620.0, 1e-6) << "the smaller of the two ratios";

    {
        HeldMouseButton button;
        ASSERT_TRUE (button.isHeld());
        host->resizeFromHost (1200, 756);
        EXPECT_EQ (host->seen(), juce::Point<int> (1200, 756)) << "the host's proportion is taken as it is";
        ASSERT_TRUE (runMessagesUntil ([this] { return letterboxedWithMargins (*host, 100); }))
            << "the canvas at scale 1.22 centred with 100-pixel margins";

        runMessagesFor (800);
        EXPECT_EQ (host->seen(), juce::Point<int> (1200, 756)) << "nothing is corrected while a button is held";
        button.release();
    }

    ASSERT_TRUE (hostSees ({ 1200, 907 }))
        << "corrected once released; host sees " << host->seen().x << " x " << host->seen().y;
    EXPECT_NEAR (savedScale (*plugin), 907.0 / 620.0, 1e-6) << "the smaller of the two ratios";
}

TEST_F (HostedResize, HostThatRefusesTheCorrectionStaysLetterboxedAfterOneTry)
{
    host->refuses = true;
    host->resizeFromHost (1000, 620);

    ASSERT_TRUE (runMessagesUntil ([this] { return host->refusedRequests >= 1 && host->seen() == host->chosen; }))
        << "the editor asked once for its proportion and the host put its view back";
    ASSERT_TRUE (runMessagesUntil ([this] { return letterboxedWithMargins (*host, 90); }))
        << "scale 1.0 with 90-pixel margins";

    runMessagesFor (1000);
    EXPECT_EQ (host->refusedRequests, 1) << "no second correction for the same size";
    EXPECT_EQ (host->seen(), juce::Point<int> (1000, 620));
    EXPECT_NEAR (savedScale (*plugin), 1.0, 1e-6);
}
