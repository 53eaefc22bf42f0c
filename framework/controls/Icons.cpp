#include "framework/controls/Icons.h"

namespace vexel::icons
{
namespace
{
juce::Path polyline (std::initializer_list<juce::Point<float>> points)
{
    juce::Path p;
    bool first = true;
    for (auto pt : points)
    {
        if (first)
            p.startNewSubPath (pt);
        else
            p.lineTo (pt);
        first = false;
    }
    return p;
}
} // namespace

juce::Path power()
{
    juce::Path p;
    // Angles from twelve o'clock, clockwise: the arc opens at the top for the stem.
    p.addCentredArc (12.0f, 13.0f, 7.5f, 7.5f, 0.0f, juce::degreesToRadians (40.0f), juce::degreesToRadians (320.0f),
                     true);
    p.startNewSubPath (12.0f, 3.5f);
    p.lineTo (12.0f, 11.5f);
    return p;
}

juce::Path previous()
{
    return polyline ({ { 15, 5 }, { 8, 12 }, { 15, 19 } });
}

juce::Path next()
{
    return polyline ({ { 9, 5 }, { 16, 12 }, { 9, 19 } });
}

juce::Path save()
{
    auto p = polyline ({ { 12, 4 }, { 12, 15 } });
    p.addPath (polyline ({ { 7.5f, 10.5f }, { 12, 15 }, { 16.5f, 10.5f } }));
    p.addPath (polyline ({ { 4.5f, 15.5f }, { 4.5f, 19.5f }, { 19.5f, 19.5f }, { 19.5f, 15.5f } }));
    return p;
}

juce::Path undo()
{
    auto p = polyline ({ { 9, 5 }, { 4, 10 }, { 9, 15 } });
    p.startNewSubPath (4, 10);
    p.lineTo (14, 10);
    p.cubicTo (18, 10, 20.5f, 12.5f, 20.5f, 15);
    p.cubicTo (20.5f, 17.5f, 18, 20, 14, 20);
    p.lineTo (11, 20);
    return p;
}

juce::Path redo()
{
    auto p = undo();
    p.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f).translated (24.0f, 0.0f));
    return p;
}

juce::Path copy()
{
    auto p = polyline ({ { 4, 12 }, { 19, 12 } });
    p.addPath (polyline ({ { 14, 7 }, { 19, 12 }, { 14, 17 } }));
    return p;
}

juce::Path settings()
{
    juce::Path p;
    for (auto y : { 7.0f, 12.0f, 17.0f })
    {
        p.startNewSubPath (4, y);
        p.lineTo (20, y);
    }
    p.addEllipse (13, 5, 4, 4);
    p.addEllipse (6, 10, 4, 4);
    p.addEllipse (11, 15, 4, 4);
    return p;
}

} // namespace vexel::icons
