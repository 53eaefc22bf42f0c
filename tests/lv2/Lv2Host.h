#pragma once

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vornic::test
{

/** A minimal LV2 host around lilv: one plug-in instance with the features JUCE's client needs,
    stereo audio ports, every control port connected, and the control atom ports: patch:Set
    messages in, and the patch:Set messages the plug-in sends read back after each run. */
class Lv2Host
{
public:
    Lv2Host (const std::string& bundlePath, const std::string& uri, double sampleRate, int maxBlock);
    ~Lv2Host();

    bool isLoaded() const noexcept { return instance != nullptr; }
    const LilvPlugin* getPlugin() const noexcept { return plugin; }
    LilvWorld* getWorld() const noexcept { return world; }

    /** Control port value by symbol ("enabled", "latency", ...); null when there is no such port. */
    float* control (const std::string& symbol);

    /** Runs n samples: input channels in, output channels out. */
    void run (const float* inL, const float* inR, float* outL, float* outR, int n);

    /** Sends a patch:Set of the parameter (its full URI) to the value with the next run. */
    void setParameter (const std::string& parameterUri, float value);

    /** The patch:Set messages on the control output of the last run, in order: parameter URI and
        value. Anything else on the output is left out. */
    std::vector<std::pair<std::string, float>> parameterMessages() const;

    struct StateDeleter
    {
        void operator() (LilvState* state) const { lilv_state_free (state); }
    };
    using State = std::unique_ptr<LilvState, StateDeleter>;

    /** The plug-in's state as a host saves it with a project, and its restore. Never during run. */
    State saveState();
    void restoreState (const LilvState& state);

    /** The state a preset resource of the loaded bundles holds; null when lilv reads none. */
    State presetState (const LilvNode* preset);

    /** The string the plug-in stores under the key (a URI) when a host saves its state; empty when
        it stores no string there. */
    std::string savedString (const std::string& keyUri);

private:
    LV2_URID map (const char* uri);
    static LV2_URID mapCallback (void* handle, const char* uri);
    static const void* portValueCallback (const char* symbol, void* handle, std::uint32_t* size, std::uint32_t* type);
    void writeInputSequence();

    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;

    std::map<std::string, LV2_URID> urids;
    std::map<std::string, float> controls;
    std::vector<std::uint32_t> portIndexOf;
    std::vector<float> controlStorage;

    std::vector<std::pair<std::string, float>> pendingSets;
    std::vector<std::uint64_t> atomIn, atomOut;
    std::uint32_t atomInPort = ~0u, atomOutPort = ~0u;
    std::vector<std::uint32_t> audioIn, audioOut;

    int maxBlockLength;
    float sampleRateValue;
    struct Features;
    std::unique_ptr<Features> features;
};

} // namespace vornic::test
