/*
 * Links a dropdown and a choice parameter in both directions. A pick goes through onSelect to the
 * attachment, which sets the parameter; the parameter's change comes back through
 * parameterChanged, which repaints the dropdown and updates its help. The dropdown's callbacks
 * read the parameter itself, so no copy of the selection is kept here.
 */
#include "framework/controls/ChoiceAttachment.h"

#include "framework/controls/Help.h"

namespace vexel::onyx
{

ChoiceAttachment::ChoiceAttachment (GlassDropdown& d, juce::AudioParameterChoice& p, juce::UndoManager* undoManager,
                                    juce::StringArray help)
    : dropdown (d), parameter (p), itemHelp (std::move (help)),
      attachment (
          p, [this] (float index) { parameterChanged (index); }, undoManager)
{
    dropdown.getText = [this] { return parameter.getCurrentChoiceName(); };
    dropdown.getSelectedIndex = [this] { return parameter.getIndex(); };
    dropdown.getNumItems = [this] { return parameter.choices.size(); };
    dropdown.onSelect = [this] (int index) { attachment.setValueAsCompleteGesture ((float) index); };
    dropdown.fillMenu = [this] (juce::PopupMenu& menu)
    {
        const auto current = parameter.getIndex();
        for (int i = 0; i < parameter.choices.size(); ++i)
        {
            // The menu may outlive the dropdown (and this attachment, which clears onSelect first).
            menu.addItem (parameter.choices[i], true, i == current,
                          [safe = juce::Component::SafePointer<GlassDropdown> (&dropdown), i]
                          {
                              if (safe != nullptr && safe->onSelect)
                                  safe->onSelect (i);
                          });
        }
    };
    dropdown.setTitle (parameter.getName (32));
    // Runs parameterChanged once with the present value, so the help fits the selection before
    // anything changes.
    attachment.sendInitialUpdate();
}

ChoiceAttachment::~ChoiceAttachment()
{
    // Each of these lambdas captured this, while the dropdown lives on.
    dropdown.getText = nullptr;
    dropdown.getSelectedIndex = nullptr;
    dropdown.getNumItems = nullptr;
    dropdown.onSelect = nullptr;
    dropdown.fillMenu = nullptr;
}

void ChoiceAttachment::parameterChanged (float index)
{
    dropdown.repaint();
    // The attachment reports the plain value, here a choice index as a float: 2.0 gives item 2.
    const auto i = juce::roundToInt (index);
    // A choice without a help line leaves the help as it was.
    if (i >= 0 && i < itemHelp.size())
        setHelp (dropdown, itemHelp[i]);
}

} // namespace vexel::onyx
