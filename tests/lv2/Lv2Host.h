#pragma once

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vornic::test
{

/** A minimal LV2 host around lilv: one plug-in instance with the features JUCE's client needs,
    stereo audio ports, an empty atom sequence in, and every control port connected. */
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

private:
    LV2_URID map (const char* uri);
    static LV2_URID mapCallback (void* handle, const char* uri);

    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;

    std::map<std::string, LV2_URID> urids;
    std::map<std::string, float> controls;
    std::vector<std::uint32_t> portIndexOf;
    std::vector<float> controlStorage;

    std::vector<std::uint64_t> atomIn, atomOut;
    std::uint32_t atomInPort = ~0u, atomOutPort = ~0u;
    std::vector<std::uint32_t> audioIn, audioOut;

    int maxBlockLength;
    float sampleRateValue;
    struct Features;
    std::unique_ptr<Features> features;
};

} // namespace vornic::test
