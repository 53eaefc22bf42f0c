#pragma once

namespace kestro
{

/** A first-order all-pass built as twice a trapezoidal one-pole low-pass minus the input; its
    break frequency can move every few samples without zipper noise or instability. */
class AllpassStage
{
public:
    AllpassStage () { setCutoff (cutoffHz); }

    void setSampleRate (double newSampleRate);

    /** Recomputes the coefficient; the break frequency is held below 0.49 x the sample rate,
        where the tangent would blow up. */
    void setCutoff (float hz);

    void clear () noexcept { stageState = 0.0f; }

    float process (float v) noexcept
    {
        const auto t = (v - stageState) * gain;
        const auto lp = t + stageState;
        stageState = lp + t;
        return 2.0f * lp - v;
    }

    float getCutoff () const noexcept { return cutoffHz; }

private:
    double sampleRate = 44100.0;
    float cutoffHz = 1000.0f;
    float gain = 0.0f;
    float stageState = 0.0f;
};

} // namespace kestro
