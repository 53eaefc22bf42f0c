#pragma once

#include "tests/support/MessageLoop.h"
#include "tests/support/PeerMouse.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vornic::test
{

/** Stands in for a host's plug-in window on the desktop (a real X window under Xvfb): it holds the
    editor as its only child and, like a cooperative host, takes the size the editor asks for; a
    refusing host keeps its own size. Mouse events go through the window's peer, so they take the
    path they take in a host. */
class HostWindow : public juce::Component
{
public:
    explicit HostWindow (juce::Component& editorToHold) : editor (editorToHold)
    {
        setOpaque (true);
        addAndMakeVisible (editor);
        setSize (editor.getWidth(), editor.getHeight());
        addToDesktop (0);
        setVisible (true);
    }

    ~HostWindow() override
    {
        removeChildComponent (&editor);
        removeFromDesktop();
    }

    bool followsEditor = true;
    int editorResizeRequests = 0;

    /** The user resizes the host's window; the host resizes the editor to fill it. */
    void resizeFromHost (int width, int height)
    {
        setSize (width, height);
        editor.setBounds (getLocalBounds());
    }

    void childBoundsChanged (juce::Component* child) override
    {
        if (child != &editor)
            return;
        ++editorResizeRequests;
        if (followsEditor)
            setSize (editor.getWidth(), editor.getHeight());
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::magenta); }

    /** A mouse event at a point of a component, through the window's peer. */
    void send (juce::Component& target, juce::Point<int> local, juce::ModifierKeys mods)
    {
        mouse.send (target, local, mods);
    }

private:
    juce::Component& editor;
    PeerMouse mouse { *this };
};

} // namespace vornic::test
