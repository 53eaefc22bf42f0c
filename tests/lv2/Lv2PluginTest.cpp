#include "tests/lv2/Lv2Host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
using vornic::test::Lv2Host;

struct Signal
{
    explicit Signal (int n) : l (static_cast<std::size_t> (n)), r (l.size()), outL (l.size()), outR (l.size())
    {
        std::mt19937 rng (7);
        std::uniform_real_distribution<float> d (-0.5f, 0.5f);
        for (std::size_t i = 0; i < l.size(); ++i)
        {
            l[i] = d (rng);
            r[i] = d (rng);
        }
    }
    std::vector<float> l, r, outL, outR;
};
} // namespace

TEST (Lv2Plugin, loadsWithItsUriNameAndStereoPorts)
{
    Lv2Host host (VORNIC_LV2_BUNDLE, VORNIC_LV2_URI, 48000.0, 512);
    ASSERT_NE (host.getPlugin(), nullptr) << "no plug-in with URI " << VORNIC_LV2_URI;
    ASSERT_TRUE (host.isLoaded());

    auto* name = lilv_plugin_get_name (host.getPlugin());
    EXPECT_STREQ (lilv_node_as_string (name), "Vornic Modulator");
    lilv_node_free (name);

    EXPECT_NE (host.control ("enabled"), nullptr) << "the host's bypass port";
    ASSERT_NE (host.control ("latency"), nullptr);
}

TEST (Lv2Plugin, processesBlocksOfAnySizeWithFiniteOutput)
{
    Lv2Host host (VORNIC_LV2_BUNDLE, VORNIC_LV2_URI, 44100.0, 1024);
    ASSERT_TRUE (host.isLoaded());

    Signal s (1024);
    for (int n : { 1024, 1, 17, 512, 1000 })
    {
        host.run (s.l.data(), s.r.data(), s.outL.data(), s.outR.data(), n);
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE (std::isfinite (s.outL[static_cast<std::size_t> (i)]) &&
                         std::isfinite (s.outR[static_cast<std::size_t> (i)]));
    }
    EXPECT_EQ (*host.control ("latency"), 0.0f) << "Chorus adds no latency";
}
TEST (Lv2Plugin, hostBypassGoesThroughTheRampedPathToTheDrySignal)
{
    constexpr int block = 256;
    Lv2Host host (VORNIC_LV2_BUNDLE, VORNIC_LV2_URI, 48000.0, block);
    ASSERT_TRUE (host.isLoaded());
    auto* enabled = host.control ("enabled");
    ASSERT_NE (enabled, nullptr);

    Signal s (block);
    for (int i = 0; i < 40; ++i)
        host.run (s.l.data(), s.r.data(), s.outL.data(), s.outR.data(), block);

    *enabled = 0.0f;
    host.run (s.l.data(), s.r.data(), s.outL.data(), s.outR.data(), block);

    // The first bypassed block still crossfades: no jump straight to the dry signal.
    const float firstSampleStep = std::abs (s.outL[0] - s.l[0]);
    EXPECT_GT (firstSampleStep + std::abs (s.outL[10] - s.l[10]), 0.0f);

    for (int i = 0; i < 10; ++i) // > 30 ms
        host.run (s.l.data(), s.r.data(), s.outL.data(), s.outR.data(), block);

    for (std::size_t i = 0; i < block; ++i)
    {
        ASSERT_FLOAT_EQ (s.outL[i], s.l[i]) << i;
        ASSERT_FLOAT_EQ (s.outR[i], s.r[i]) << i;
    }
}
