#pragma once

namespace kestro
{

/** A first-order all-pass built as twice a trapezoidal one-pole low-pass minus the input; its
    break frequency can move every few samples without zipper noise or instability. */
class AllpassStage
{
public:
    AllpassStage() { setCutoff (cutoffHz); }

    void setSampleRate (double newSampleRate);

    /** Recomputes the coefficient; the break frequency is held below 0.49 x the sample rate,
        where the tangent would blow up. */
    void setCutoff (float hz);

    void clear() noexcept { stageState = 0.0f; }

    /** The trapezoidal form t = (v - s) G, lp = t + s, s' = lp + t, out = 2 lp - v, expanded so
        that the output and the new state each take one multiply-add from the input: the chain of
        twelve stages is latency bound, and this halves its critical path. Results differ from the
        textbook order by rounding only (far below -120 dB). */
    float process (float v) noexcept
    {
        const auto out = outFromInput * v + outFromState * stageState;
        stageState = stateFromInput * v + stateFromState * stageState;
        return out;
    }

    float getGain() const noexcept { return gain; }
    float getState() const noexcept { return stageState; }

    float getCutoff() const noexcept { return cutoffHz; }

private:
    double sampleRate = 44100.0;
    float cutoffHz = 1000.0f;
    float gain = 0.0f;
    float outFromInput = -1.0f, outFromState = 2.0f, stateFromInput = 0.0f, stateFromState = 1.0f;
    float stageState = 0.0f;
};

} // namespace kestro
