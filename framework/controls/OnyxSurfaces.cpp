/*
 * Supplies the colour tables and shared drawing helpers for onyx surfaces: recessed glass,
 * corner-cut outlines and screws. Glass and screws take their tints by position from a finish's
 * table, so an entry's place there fixes its use. Both are built up in layers, dark surrounds
 * first and light edges after them.
 */
#include "framework/controls/OnyxSurfaces.h"

#include "framework/controls/ShadowCache.h"

namespace vexel::onyx
{

const FinishColours& finishColours (Finish finish)
{
    using C = juce::Colour;
    // Built once, on the first call, so the returned reference stays valid afterwards. Callers
    // index by position: reordering the entries would recolour glass, screws and plates.
    static const FinishColours black { C (24, 24, 27),    C (10, 10, 12), C (17, 17, 20), C (232, 234, 240),
                                       C (214, 216, 222), C (0xffcbcbd0), C (0xff4d4d52), C (0xff1b1b1e),
                                       C (0xff070709),    C (0xff8c8c92), C (0xff36363c), C (0xff0c0c0e),
                                       C (0xff070709),    C (0xff141416) };
    static const FinishColours purple { C (32, 25, 64),    C (18, 14, 38), C (25, 19, 52), C (222, 210, 255),
                                        C (170, 195, 255), C (0xffc4b8f2), C (0xff4b3f86), C (0xff1a1533),
                                        C (0xff07060d),    C (0xff8d84b3), C (0xff3a3360), C (0xff0d0b18),
                                        C (0xff07060f),    C (0xff141127) };
    return finish == Finish::purple ? purple : black;
}

void drawGlass (juce::Graphics& g, juce::Rectangle<float> r, Finish finish)
{
    const auto& c = finishColours (finish);

    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.fillRoundedRectangle (r.expanded (1.0f), 3.5f);

    g.setGradientFill (juce::ColourGradient::vertical (c[12], r.getY(), c[13], r.getBottom()));
    g.fillRoundedRectangle (r, 2.5f);

    {
        juce::Graphics::ScopedSaveState state (g);
        juce::Path window;
        window.addRoundedRectangle (r, 2.5f);
        g.reduceClipRegion (window);

        // An even-odd ring whose hole is 1 unit larger than the glass on each side. The ring
        // itself lies outside the clip, so only its shadow reaches the glass, deeper at the top
        // because of the downward offset.
        juce::Path frame;
        frame.addRectangle (r.expanded (8.0f));
        frame.addRoundedRectangle (r.expanded (1.0f), 3.0f);
        frame.setUsingNonZeroWinding (false);
        drawCachedShadow (g, frame, juce::Colours::black.withAlpha (0.9f), 6, { 0, 2 }, "glass");

        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.07f), r.getX(), r.getY(),
                                                 juce::Colours::white.withAlpha (0.0f), r.getX() + 0.4f * r.getWidth(),
                                                 r.getY() + 0.4f * r.getHeight(), false));
        g.fillRect (r);
    }

    // Lies just below the glass, so it must come after the clip has been restored.
    g.setColour (c[3].withAlpha (0.22f));
    g.drawLine (r.getX() + 3.0f, r.getBottom() + 1.2f, r.getRight() - 3.0f, r.getBottom() + 1.2f, 0.8f);
}

// Runs clockwise from the left end of the top edge. A 100 x 60 rectangle at the origin with a cut
// of 18 has its top edge from x = 18 to 82; a cut above half the shorter side would make edges run
// backwards.
juce::Path chamferedRect (juce::Rectangle<float> r, float cut)
{
    juce::Path p;
    p.startNewSubPath (r.getX() + cut, r.getY());
    p.lineTo (r.getRight() - cut, r.getY());
    p.lineTo (r.getRight(), r.getY() + cut);
    p.lineTo (r.getRight(), r.getBottom() - cut);
    p.lineTo (r.getRight() - cut, r.getBottom());
    p.lineTo (r.getX() + cut, r.getBottom());
    p.lineTo (r.getX(), r.getBottom() - cut);
    p.lineTo (r.getX(), r.getY() + cut);
    p.closeSubPath();
    return p;
}

void drawScrew (juce::Graphics& g, juce::Point<float> centre, int index, const FinishColours& c)
{
    const auto x = centre.x, y = centre.y;

    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.fillEllipse (x + 0.8f - 5.4f, y + 1.4f - 5.4f, 10.8f, 10.8f);

    juce::ColourGradient head (c[9], x - 1.8f, y - 2.0f, c[11], x + 3.2f, y + 3.0f, true);
    head.addColour (0.45, c[10]);
    g.setGradientFill (head);
    g.fillEllipse (x - 5.0f, y - 5.0f, 10.0f, 10.0f);

    g.setColour (c[3].withAlpha (0.25f));
    g.drawEllipse (x - 5.0f, y - 5.0f, 10.0f, 10.0f, 0.7f);

    juce::Path socket;
    for (int k = 0; k < 6; ++k)
    {
        // Corners are 60 degrees apart; each index adds 0.6 radians, about 34 degrees, so a
        // plate's four screws show their sockets at different angles.
        const auto angle = (float) k * juce::MathConstants<float>::pi / 3.0f + 0.6f * (float) index + 0.2f;
        const juce::Point<float> corner (x + 2.2f * std::cos (angle), y + 2.2f * std::sin (angle));
        if (k == 0)
            socket.startNewSubPath (corner);
        else
            socket.lineTo (corner);
    }
    socket.closeSubPath();
    g.setColour (juce::Colour (0xff050407));
    g.fillPath (socket);
}

} // namespace vexel::onyx
