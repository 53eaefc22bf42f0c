#include "framework/controls/FinishMenu.h"

namespace vexel::onyx
{

namespace
{
const juce::Identifier finishProperty { "onyxFinish" };
} // namespace

Finish finishOf (const juce::ValueTree& tree)
{
    return (bool) tree.getProperty (finishProperty, true) ? Finish::purple : Finish::black;
}

void addFinishMenu (juce::PopupMenu& menu, juce::ValueTree tree, std::function<void()> onChange)
{
    const auto current = finishOf (tree);
    juce::PopupMenu colours;
    for (auto finish : { Finish::purple, Finish::black })
    {
        colours.addItem (finish == Finish::purple ? "Purple" : "Black", true, current == finish,
                         [tree, onChange, finish]() mutable
                         {
                             tree.setProperty (finishProperty, finish == Finish::purple, nullptr);
                             if (onChange)
                                 onChange();
                         });
    }
    menu.addSubMenu ("Colour", colours);
}

} // namespace vexel::onyx
