#include "product/dsp/KestroEngine.h"

#include "product/dsp/FastSine.h"

#include <algorithm>
#include <cmath>

namespace kestro
{

namespace
{
constexpr float halfPi = 1.57079632679489662f;
constexpr float lnTenOverTwenty = 0.11512925f;

bool isLatencyMode (int m) noexcept
{
    return m == (int) Mode::vibrato || m == (int) Mode::throughZero;
}

float smoothstep (float u) noexcept
{
    return u * u * (3.0f - 2.0f * u);
}

float stepFade (float fade, float step, bool down) noexcept
{
    return std::clamp (down ? fade - step : fade + step, 0.0f, 1.0f);
}
} // namespace

KestroEngine::KestroEngine ()
{
    mainLine[0].setMinimumLength ((int) std::ceil (0.052 * sampleRate) + 3);
    mainLine[1].setMinimumLength ((int) std::ceil (0.052 * sampleRate) + 3);
    for (auto& tz : throughZero)
        tz.prepare (sampleRate);
    for (auto& limiter : mainLimiter)
        limiter.prepare (sampleRate);
    feedbackRamp.reset (sampleRate, 0.05);
}

int KestroEngine::latencySamplesFor (double rate) noexcept
{
    return (int) std::lround (0.008 * rate);
}

int KestroEngine::getActiveLatencySamples () const noexcept
{
    return isLatencyMode (activeMode) ? latencySamplesFor (sampleRate) : 0;
}

void KestroEngine::prepare (double newSampleRate, const BlockSettings& settings)
{
    sampleRate = newSampleRate;
    samplesPerMs = (float) (newSampleRate / 1000.0);

    // The longest read is a Chorus voice at 40 + 6 ms stretched by full drift (x 1.12): 51.5 ms.
    for (auto& line : mainLine)
        line.setMinimumLength ((int) std::ceil (0.052 * newSampleRate) + 3);

    for (auto& channelStages : stage)
        for (auto& s : channelStages)
        {
            s.setSampleRate (newSampleRate);
            s.clear ();
        }

    feedbackRamp.reset (newSampleRate, 0.05);

    depthSmoother.prepare (0.015, newSampleRate);
    delaySmoother.prepare (0.040, newSampleRate);
    rateSmoother.prepare (0.015, newSampleRate);
    spreadSmoother.prepare (0.060, newSampleRate);
    driftSmoother.prepare (0.025, newSampleRate);
    centreSmoother.prepare (0.020, newSampleRate);
    monoSmoother.prepare (0.003, newSampleRate);
    mixSmoother.prepare (0.012, newSampleRate);
    outputSmoother.prepare (0.012, newSampleRate);
    tzDepthSmoother.prepare (0.025, newSampleRate);
    phaserLawSmoother.prepare (0.012, newSampleRate);
    delaySmoother.setTarget (std::log (settings.delayMs), true);

    sweep.prepare (newSampleRate);

    hasProcessed = false;
    inputFade = 1.0f;
    latencyFade = 1.0f;
    switchStep = (float) (1.0 / (0.015 * newSampleRate));
    latencyStep = switchStep;
    inputStep = (float) (1.0 / (0.010 * newSampleRate));

    for (auto& limiter : mainLimiter)
        limiter.prepare (newSampleRate);
    feedbackSample = {};

    for (auto& tz : throughZero)
        tz.prepare (newSampleRate);

    for (auto& d : drift)
        d.prepare (newSampleRate);

    displayCounter = 0;
    framesPerRecord = std::max (1, (int) std::lround (newSampleRate / 240.0));
}

void KestroEngine::clearFeedback () noexcept
{
    feedbackSample = {};
    for (auto& limiter : mainLimiter)
        limiter.clear ();
}

void KestroEngine::clearStages () noexcept
{
    for (auto& channelStages : stage)
        for (auto& s : channelStages)
            s.clear ();
}

void KestroEngine::reset () noexcept
{
    for (auto& line : mainLine)
        line.clear ();
    clearStages ();
    clearFeedback ();
    for (auto& tz : throughZero)
        tz.clear ();
    for (auto& d : drift)
        d.reset ();
    sweep.reset ();
    hasProcessed = false;
    inputFade = 1.0f;
}

void KestroEngine::beginBlock (const BlockSettings& settings) noexcept
{
    const auto requested = (int) settings.mode;
    const auto requestedVoices = settings.mode == Mode::chorus ? std::clamp (settings.voices, 1, maxVoices) : 1;
    const auto requestedStages = stageCounts[(size_t) std::clamp (settings.stagesIndex, 0, 4)];
    const auto throughZeroIndex = (int) Mode::throughZero;

    if (activeMode >= 0)
    {
        // Only the latency modes change what the host's dry path is aligned to: those switches fade
        // the whole output, the others only the wet part.
        const auto needsFullFade = isLatencyMode (requested) != isLatencyMode (activeMode) ||
                                   (requested != activeMode && isLatencyMode (requested) && isLatencyMode (activeMode));
        const auto bothThroughZero = requested == throughZeroIndex && activeMode == throughZeroIndex;

        auto waits = false;
        if (!settings.snap)
            waits = needsFullFade ? latencyFade > 0.0f : (!bothThroughZero && switchFade > 0.0f);

        if (!waits)
        {
            if (requestedStages != activeStages)
            {
                clearStages ();
                if (activeMode == (int) Mode::phaser)
                    clearFeedback ();
            }
            activeStages = requestedStages;
            activeMode = requested;
            activeVoices = requestedVoices;
        }
    }
    else
    {
        activeStages = requestedStages;
        activeMode = requested;
        activeVoices = requestedVoices;
    }

    if (settings.snap)
        switchFade = latencyFade = 1.0f;

    latencyFadeDown = isLatencyMode (requested) != isLatencyMode (activeMode) ||
                      (requested != activeMode && isLatencyMode (requested) && isLatencyMode (activeMode));

    const auto voicesChangePending = requested == (int) Mode::chorus && activeMode == (int) Mode::chorus &&
                                     std::clamp (settings.voices, 1, maxVoices) != activeVoices;
    const auto stagesChangePending =
        requested == (int) Mode::phaser && activeMode == (int) Mode::phaser && requestedStages != activeStages;
    switchFadeDown = requested != activeMode || voicesChangePending || stagesChangePending;
}

void KestroEngine::process (juce::AudioBuffer<float>& buffer, const BlockSettings& settings) noexcept
{
    const auto numChannels = std::min (buffer.getNumChannels (), 2);
    const auto numSamples = buffer.getNumSamples ();
    const auto snap = settings.snap;

    if (snap && (hasProcessed || settings.continuousRestart))
    {
        reset ();
        inputFade = 0.0f;
    }

    if (activeMode != lastMode && lastMode >= 0)
    {
        const auto cameFromRegenerating = lastMode == (int) Mode::throughZero || lastMode == (int) Mode::phaser;
        if (activeMode == (int) Mode::phaser)
        {
            clearStages ();
            clearFeedback ();
        }
        else if (activeMode != (int) Mode::throughZero && cameFromRegenerating)
        {
            clearFeedback ();
        }
    }
    lastMode = activeMode;
    hasProcessed = true;

    const auto rateHz =
        settings.sync ? (float) SweepGenerator::syncedRateHz (settings.timing, settings.noteIndex) : settings.rateHz;
    if (settings.sync)
        sweep.align (settings.timing, settings.noteIndex, snap);
    screenFeed.publishSweepRate (rateHz);

    const auto mode = (Mode) activeMode;
    depthSmoother.setTarget (settings.depthPercent / 100.0f, snap);
    delaySmoother.setTarget (std::log (settings.delayMs), snap);
    rateSmoother.setTarget (std::log (std::max (rateHz, 0.001f)), snap);
    spreadSmoother.setTarget (settings.spreadPercent / 100.0f * 0.5f, snap);
    driftSmoother.setTarget (settings.driftPercent / 100.0f, snap);
    centreSmoother.setTarget (std::log (settings.centreHz), snap);
    monoSmoother.setTarget (settings.monoCheck ? 1.0f : 0.0f, snap);
    mixSmoother.setTarget (mode == Mode::vibrato ? 1.0f : settings.mixPercent / 100.0f, snap);
    outputSmoother.setTarget (settings.outputDb * lnTenOverTwenty, snap);
    tzDepthSmoother.setTarget (settings.depthPercent / 100.0f * std::min (settings.delayMs, 8.0f), snap);
    phaserLawSmoother.setTarget (mode == Mode::phaser ? 1.0f : 0.0f, snap);

    // Chorus and Vibrato never regenerate, also not while the ramp from a feedback mode runs out.
    const auto regenerates = mode == Mode::flanger || mode == Mode::phaser || mode == Mode::throughZero;
    const auto feedbackTarget = regenerates ? settings.feedbackPercent / 100.0f : 0.0f;
    if (snap)
        feedbackRamp.setCurrentAndTargetValue (feedbackTarget);
    else
        feedbackRamp.setTargetValue (feedbackTarget);

    for (int l = 0; l < activeStages; ++l)
        stageSpread[(size_t) l] = std::exp2 (0.12f * ((float) l - (float) (activeStages - 1) * 0.5f));
    frame.lanes = {};

    auto* const* channels = buffer.getArrayOfWritePointers ();
    switch (mode)
    {
    case Mode::chorus:
        run<Mode::chorus> (channels, numChannels, numSamples);
        break;
    case Mode::flanger:
        run<Mode::flanger> (channels, numChannels, numSamples);
        break;
    case Mode::phaser:
        run<Mode::phaser> (channels, numChannels, numSamples);
        break;
    case Mode::vibrato:
        run<Mode::vibrato> (channels, numChannels, numSamples);
        break;
    case Mode::throughZero:
        run<Mode::throughZero> (channels, numChannels, numSamples);
        break;
    }
}

template <Mode M>
void KestroEngine::run (float* const* channels, int numChannels, int numSamples) noexcept
{
    constexpr auto isDelayMode = M == Mode::chorus || M == Mode::flanger || M == Mode::vibrato;
    const auto voices = M == Mode::chorus ? activeVoices : 1;
    const auto voiceStep = 1.0 / voices;
    const auto voiceNorm = 1.0f / std::sqrt ((float) voices);
    const auto stageCount = activeStages;
    const auto ms = samplesPerMs;
    const auto maxSweepHz = (float) (0.45 * sampleRate);

    for (int i = 0; i < numSamples; ++i)
    {
        auto publish = false;
        if (++displayCounter >= framesPerRecord)
        {
            displayCounter = 0;
            publish = true;
        }

        sweep.advance (rateSmoother.next ());

        const auto mix = mixSmoother.next ();
        const auto law = phaserLawSmoother.next ();
        if (mix != lastMix || law != lastLaw)
        {
            // Equal power for the delay modes, linear for the Phaser (full-depth notches).
            lastMix = mix;
            lastLaw = law;
            const auto c = std::cos (mix * halfPi);
            const auto s = std::sin (mix * halfPi);
            dryGainBase = c + law * ((1.0f - mix) - c);
            wetGainBase = s + law * (mix - s);
        }

        const auto depth = depthSmoother.next ();
        const auto ramp = feedbackRamp.getNextValue ();
        const auto delayMs = delaySmoother.next ();
        const auto outGain = outputSmoother.next ();
        const auto tzDepth = tzDepthSmoother.next ();

        switchFade = stepFade (switchFade, switchStep, switchFadeDown);
        const auto switchGain = smoothstep (switchFade);
        const auto wetGain = wetGainBase * switchGain;
        const auto dryGain = dryGainBase;
        const auto fb = ramp * switchGain;

        latencyFade = stepFade (latencyFade, latencyStep, latencyFadeDown);
        const auto latencyGain = smoothstep (latencyFade);

        const auto spreadOffset = spreadSmoother.next ();
        const auto driftAmount = driftSmoother.next ();
        const auto mono = monoSmoother.next ();
        const auto centreHz = centreSmoother.next ();

        const auto f = inputFade;
        if (inputFade < 1.0f)
            inputFade = std::min (inputFade + inputStep, 1.0f);

        const auto phase = sweep.getPhase ();
        float out[2]{};

        for (int k = 0; k < numChannels; ++k)
        {
            const auto x = channels[k][i];
            const auto xf = x * f;
            const auto w = driftAmount > 0.0f ? drift[(size_t) k].next (driftAmount) : 0.0f;
            const auto phi = k == 0 ? phase : phase + spreadOffset * voiceStep;
            auto* lanes = frame.lanes.data () + k * ScreenFrame::lanesPerChannel;

            if constexpr (M != Mode::throughZero)
                throughZero[(size_t) k].pushIdle (xf);

            if constexpr (isDelayMode)
            {
                auto& line = mainLine[(size_t) k];
                line.push (xf + fb * feedbackSample[(size_t) k]);

                const auto stretch = 1.0f + 0.12f * w;
                auto sum = 0.0f;
                for (int l = 0; l < voices; ++l)
                {
                    const auto u = 0.5f + 0.5f * sineOfCycles (phi + l * voiceStep);
                    float d;
                    if constexpr (M == Mode::chorus)
                        d = delayMs + 6.0f * depth * u;
                    else if constexpr (M == Mode::flanger)
                        d = 0.1f + (delayMs - 0.1f) * (1.0f - depth * u);
                    else
                        d = 8.0f + 6.0f * depth * (u - 0.5f);
                    d *= stretch;
                    sum += line.read (std::max (d * ms, 1.0f));
                    if (publish)
                        lanes[l] = d;
                }

                const auto y = sum * voiceNorm;
                feedbackSample[(size_t) k] = mainLimiter[(size_t) k].process (y);
                out[k] = (y * wetGain + x * dryGain) * outGain;
            }
            else if constexpr (M == Mode::phaser)
            {
                mainLine[(size_t) k].push (xf);

                auto& chain = stage[(size_t) k];
                const auto update = i % phaserUpdateInterval == 0;
                if (update || publish)
                {
                    auto sweepHz = centreHz * std::exp2 (3.0f * depth * sineOfCycles (phi) + 0.6f * w);
                    sweepHz = sweepHz < 20.0f ? 20.0f : std::min (sweepHz, maxSweepHz);
                    if (update)
                        for (int l = 0; l < stageCount; ++l)
                            chain[(size_t) l].setCutoff (sweepHz * stageSpread[(size_t) l]);
                    if (publish)
                        lanes[0] = sweepHz;
                }

                auto v = fb * feedbackSample[(size_t) k] + xf;
                for (int l = 0; l < stageCount; ++l)
                    v = chain[(size_t) l].process (v);

                feedbackSample[(size_t) k] = mainLimiter[(size_t) k].process (v);
                out[k] = (v * wetGain + x * dryGain) * outGain;
            }
            else
            {
                mainLine[(size_t) k].push (xf);
                const auto offsetMs = std::clamp ((sineOfCycles (phi) + 0.15f * w) * tzDepth, -8.0f, 8.0f);
                const auto tz = throughZero[(size_t) k].process (xf, fb, offsetMs * ms);
                out[k] = (tz.dry * dryGain - tz.wet * wetGain) * outGain;
                if (publish)
                    lanes[0] = offsetMs + 8.0f;
            }
        }

        if (mono > 0.0f && numChannels == 2)
        {
            const auto m = 0.5f * (out[0] + out[1]);
            out[0] += (m - out[0]) * mono;
            out[1] += (m - out[1]) * mono;
        }

        for (int k = 0; k < numChannels; ++k)
            channels[k][i] = latencyGain < 1.0f ? out[k] * latencyGain : out[k];

        if (publish)
        {
            frame.mode = (int) M;
            frame.laneCount = isDelayMode ? voices : 1;
            frame.channelCount = numChannels;
            screenFeed.push (frame);
        }
    }
}

} // namespace kestro
