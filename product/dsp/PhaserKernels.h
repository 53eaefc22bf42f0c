// The Phaser's loops: both channels' all-pass chains interleaved, one unrolled chain per stage
// count, and a single channel for a mono bus. KestroEngine's block loop dispatches to them once
// per chunk; it alone includes this file, so that each loop is compiled into the block loop.

#pragma once

#include "product/dsp/FastSine.h"
#include "product/dsp/KestroEngine.h"

#include <algorithm>
#include <cmath>

namespace kestro
{

template <int stages>
void KestroEngine::runPhaserStereo (int chunkStart, int n, const float* left, const float* right) noexcept
{
    const auto& c = controls;
    const auto maxSweepHz = (float) (0.45 * sampleRate);
    const float* inputs[2] { left, right };
    for (int k = 0; k < 2; ++k)
    {
        prepareInput (k, n, inputs[k]);
        throughZero[(size_t) k].pushIdleBlock (scratch.faded[(size_t) k].data(), n);
        mainLine[(size_t) k].pushBlock (scratch.faded[(size_t) k].data(), n);
    }
    auto nextPublish = 0;

    // The chain's states stay in registers through the chunk.
    using Lanes = AllpassStage::Lanes;
    Lanes state[(size_t) stages];
    for (size_t l = 0; l < (size_t) stages; ++l)
        state[l] = stage[l].getState();

    for (int j = 0; j < n; ++j)
    {
        const auto publish = nextPublish < c.publishCount && c.publishAt[(size_t) nextPublish] == j;
        const auto update = (chunkStart + j) % phaserUpdateInterval == 0;
        alignas (Lanes::SIMDRegisterSize) float v[Lanes::SIMDNumElements] {};

        for (size_t k = 0; k < 2; ++k)
        {
            const auto xf = scratch.faded[k][(size_t) j];
            if (update || publish)
            {
                const auto phi = k == 0 ? c.phase[(size_t) j] : c.phase[(size_t) j] + c.spread[(size_t) j];
                auto sweepHz = c.centreHz[(size_t) j] * std::exp2 (3.0f * c.depth[(size_t) j] * sineOfCycles (phi) +
                                                                   0.6f * scratch.wander[k][(size_t) j]);
                sweepHz = sweepHz < 20.0f ? 20.0f : std::min (sweepHz, maxSweepHz);
                if (update)
                    AllpassStage::setCutoffs (stage.data(), stages, (int) k, sweepHz, stageSpread.data());
                if (publish)
                    publishedLanes[(size_t) nextPublish][k * ScreenFrame::lanesPerChannel] = sweepHz;
            }
            v[k] = c.feedback[(size_t) j] * feedbackSample[k] + xf;
        }
        if (publish)
            ++nextPublish;

        auto chain = Lanes::fromRawArray (v);
        for (size_t l = 0; l < (size_t) stages; ++l)
            chain = stage[l].step (chain, state[l]);
        chain.copyToRawArray (v);

        for (size_t k = 0; k < 2; ++k)
        {
            feedbackSample[k] = mainLimiter[k].process (v[k]);
            chunkOut[k][(size_t) j] =
                (v[k] * c.wetGain[(size_t) j] + inputs[k][j] * c.dryGain[(size_t) j]) * c.outputGain[(size_t) j];
        }
    }

    for (size_t l = 0; l < (size_t) stages; ++l)
        stage[l].setState (state[l]);
}

inline void KestroEngine::runPhaserChannel (int k, int chunkStart, int n, const float* input, float* output) noexcept
{
    const auto& c = controls;
    const auto maxSweepHz = (float) (0.45 * sampleRate);
    const auto laneOffset = (size_t) (k * ScreenFrame::lanesPerChannel);

    auto& line = mainLine[(size_t) k];
    auto& tz = throughZero[(size_t) k];
    auto& limiter = mainLimiter[(size_t) k];
    auto fbSample = feedbackSample[(size_t) k];
    auto nextPublish = 0;

    const auto* faded = scratch.faded[(size_t) k].data();
    const auto* wander = scratch.wander[(size_t) k].data();
    prepareInput (k, n, input);
    line.pushBlock (faded, n);
    tz.pushIdleBlock (faded, n);

    for (int j = 0; j < n; ++j)
    {
        const auto x = input[j];
        const auto xf = faded[j];
        const auto w = wander[j];
        const auto phi = k == 0 ? c.phase[(size_t) j] : c.phase[(size_t) j] + c.spread[(size_t) j];
        const auto publish = nextPublish < c.publishCount && c.publishAt[(size_t) nextPublish] == j;
        auto* lanes = publishedLanes[(size_t) (publish ? nextPublish : 0)].data() + laneOffset;
        if (publish)
            ++nextPublish;

        const auto update = (chunkStart + j) % phaserUpdateInterval == 0;
        if (update || publish)
        {
            auto sweepHz =
                c.centreHz[(size_t) j] * std::exp2 (3.0f * c.depth[(size_t) j] * sineOfCycles (phi) + 0.6f * w);
            sweepHz = sweepHz < 20.0f ? 20.0f : std::min (sweepHz, maxSweepHz);
            if (update)
                AllpassStage::setCutoffs (stage.data(), activeStages, k, sweepHz, stageSpread.data());
            if (publish)
                lanes[0] = sweepHz;
        }

        auto chain = AllpassStage::Lanes::expand (0.0f);
        chain.set ((size_t) k, c.feedback[(size_t) j] * fbSample + xf);
        for (int l = 0; l < activeStages; ++l)
            chain = stage[(size_t) l].process (chain);
        const auto v = chain.get ((size_t) k);

        fbSample = limiter.process (v);
        output[j] = (v * c.wetGain[(size_t) j] + x * c.dryGain[(size_t) j]) * c.outputGain[(size_t) j];
    }

    feedbackSample[(size_t) k] = fbSample;
}

} // namespace kestro
