#pragma once

#include "framework/controls/LookAndFeel.h"
#include "framework/controls/OnyxSurfaces.h"

/** The controls in their states (idle, hover, focus, disabled, lit, dragging, text entry, menu open),
    on a control plate. Focus needs a window: without a display those cells show the idle look. */
juce::Image renderControlsSheet (vexel::onyx::Finish finish, float scale, vexel::LookAndFeel& lnf);
