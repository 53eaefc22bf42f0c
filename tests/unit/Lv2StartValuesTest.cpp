/*
 * Checks which parameter notifications a processor sends to its listeners when it is prepared and
 * when a state is loaded, depending on the plugin format it was created for. Under LV2 both events
 * report every parameter, changed or not, while under the other wrapper types tested only a value
 * that really changes is reported. Each test builds a processor for one type, attaches a recorder
 * just before the step of interest and compares what was recorded with the parameters' current
 * values. The LV2 tests also check that announcing leaves no undo step behind.
 */
#include "product/dsp/KestroProcessor.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace
{
// What JUCE's LV2 client listens to: it sends a patch:Set for each parameter reported here.
struct ChangeRecorder : juce::AudioProcessorListener
{
    // A multimap keeps a second report for the same index as its own entry, where a plain map
    // would hide the duplicate.
    std::multimap<int, float> changes;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        changes.emplace (index, value);
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};

std::unique_ptr<kestro::KestroProcessor> makeProcessor (juce::AudioProcessor::WrapperType type)
{
    // The AudioProcessor constructor picks this type up, so it has to be set before make_unique;
    // the reset afterwards keeps it from leaking into processors created later.
    juce::AudioProcessor::setTypeOfNextNewPlugin (type);
    auto processor = std::make_unique<kestro::KestroProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}

void setInGesture (kestro::KestroProcessor& p, const char* id, float value)
{
    auto* parameter = p.getParameterTree().getParameter (id);
    parameter->beginChangeGesture();
    // Callers pass the value in the parameter's own units, such as 80 for depth, while the host
    // side works with 0 to 1.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    parameter->endChangeGesture();
}

float valueOf (kestro::KestroProcessor& p, const char* id)
{
    return p.getParameterTree().getRawParameterValue (id)->load();
}

juce::String abState (kestro::KestroProcessor& p)
{
    return p.getABCompare().toStateTree().toXmlString();
}

// Every parameter reported exactly once, with its current value.
void expectEveryParameterOnce (kestro::KestroProcessor& p, const ChangeRecorder& recorder)
{
    const auto& parameters = p.getParameters();
    // The total equals the number of parameters and each index occurs once, so no report for an
    // unknown index can slip through. A failed ASSERT leaves only this helper; the calling test
    // goes on.
    ASSERT_EQ (recorder.changes.size(), (size_t) parameters.size());
    for (auto* parameter : parameters)
    {
        const auto index = parameter->getParameterIndex();
        ASSERT_EQ (recorder.changes.count (index), 1u) << parameter->getName (32);
        EXPECT_EQ (recorder.changes.find (index)->second, parameter->getValue()) << parameter->getName (32);
    }
}
} // namespace

TEST (Lv2StartValues, underLv2PrepareAnnouncesEveryValueWithoutUndoStepsOrEdits)
{
    auto p = makeProcessor (juce::AudioProcessor::wrapperType_LV2);
    ChangeRecorder recorder;
    p->addListener (&recorder);

    // A user gesture still open on a knob must not turn the announcement into an undo step.
    auto* depth = p->getParameterTree().getParameter ("depth");
    depth->beginChangeGesture();
    const auto abBefore = abState (*p);

    p->prepareToPlay (48000.0, 256);

    expectEveryParameterOnce (*p, recorder);
    EXPECT_FALSE (p->getUndoManager().canUndo());
    EXPECT_FALSE (p->getPresetManager().isModified());
    EXPECT_EQ (abState (*p), abBefore);
    depth->endChangeGesture();

    // The recorder is declared after the processor and so destroyed first; it must be detached
    // before that, or the processor would keep a dangling pointer.
    p->removeListener (&recorder);
}

TEST (Lv2StartValues, underLv2AStateLoadAnnouncesEveryRestoredValue)
{
    auto p = makeProcessor (juce::AudioProcessor::wrapperType_LV2);
    p->prepareToPlay (48000.0, 256);

    setInGesture (*p, "mode", 2.0f);
    setInGesture (*p, "voices", 3.0f);
    juce::MemoryBlock saved;
    p->getStateInformation (saved);
    // Moves mode away from the saved 2 so that the load has a real change to make; voices stays at
    // its saved 3.
    setInGesture (*p, "mode", 4.0f);

    // Attached only now, so the announcement from prepareToPlay and the three edits above are not
    // counted.
    ChangeRecorder recorder;
    p->addListener (&recorder);
    p->setStateInformation (saved.getData(), (int) saved.getSize());

    // "mode" changes with the load and is announced on top of the announcement of all values.
    const auto modeIndex = p->getParameterTree().getParameter ("mode")->getParameterIndex();
    EXPECT_EQ (recorder.changes.count (modeIndex), 2u);
    // Erasing through the iterator drops one of the two entries; erasing by key would drop both
    // and the check below would miss mode.
    recorder.changes.erase (recorder.changes.find (modeIndex));
    expectEveryParameterOnce (*p, recorder);
    EXPECT_EQ (valueOf (*p, "mode"), 2.0f);
    EXPECT_EQ (valueOf (*p, "voices"), 3.0f);
    EXPECT_FALSE (p->getUndoManager().canUndo());

    // A refused block changes nothing and so announces nothing.
    recorder.changes.clear();
    const char junk[] = "not a state";
    p->setStateInformation (junk, (int) sizeof (junk));
    EXPECT_TRUE (recorder.changes.empty());

    p->removeListener (&recorder);
}

TEST (Lv2StartValues, otherWrappersHearOnlyRealChanges)
{
    // A VST3 host would take a notification for an unchanged value as an edit of the project.
    for (auto type : { juce::AudioProcessor::wrapperType_VST3, juce::AudioProcessor::wrapperType_Standalone,
                       juce::AudioProcessor::wrapperType_Undefined })
    {
        auto p = makeProcessor (type);
        juce::MemoryBlock saved;
        p->getStateInformation (saved);
        // Depth is edited after the state was saved, so loading that state changes exactly this
        // one parameter back.
        setInGesture (*p, "depth", 80.0f);

        ChangeRecorder recorder;
        p->addListener (&recorder);
        p->prepareToPlay (48000.0, 256);
        EXPECT_TRUE (recorder.changes.empty()) << juce::AudioProcessor::getWrapperTypeDescription (type);

        p->setStateInformation (saved.getData(), (int) saved.getSize());
        const auto depthIndex = p->getParameterTree().getParameter ("depth")->getParameterIndex();
        EXPECT_EQ (recorder.changes.size(), 1u) << juce::AudioProcessor::getWrapperTypeDescription (type);
        EXPECT_EQ (recorder.changes.count (depthIndex), 1u);
        p->removeListener (&recorder);
    }
}
