#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestro
{

/** A two-stage one-pole glide for one parameter. The second stage rounds off the corner that a
    single one-pole leaves at the start of a glide, which is what makes fast knob moves sound smooth.

    Targets are set once per block (audio thread); next() runs once per sample. Logarithmic
    quantities (delay, rate, centre, gain) are smoothed in the log domain by their owner.

    The stages are double: in float a one-pole with a small coefficient stalls where its step
    falls below half an ulp (3.6e-5 short of 1.0 for 25 ms at 48 kHz) and never settles. */
class ParamSmoother
{
public:
    /** Time constant in seconds; coefficient 1 - exp(-1 / (tau * sampleRate)). */
    void prepare (double tauSeconds, double sampleRate) { coeff = 1.0 - std::exp (-1.0 / (tauSeconds * sampleRate)); }

    /** On a snap block both stages jump to the target instead of gliding. */
    void setTarget (float newTarget, bool snap) noexcept
    {
        target = newTarget;
        if (snap)
            stage1 = stage2 = target;
    }

    float next() noexcept
    {
        stage1 += (target - stage1) * coeff;
        stage2 += (stage1 - stage2) * coeff;
        // Settles exactly, so a finished glide costs nothing downstream and never turns denormal.
        if (std::abs (target - stage2) < 1.0e-7 && std::abs (target - stage1) < 1.0e-7)
            stage1 = stage2 = target;
        return (float) stage2;
    }

    /** The next n outputs; a settled smoother fills without stepping (same values, less work),
        and leaves a row alone that already holds its settled value: the engine fills each of its
        control rows from one smoother only. */
    void fill (float* destination, int n) noexcept
    {
        if (stage1 == target && stage2 == target)
            settled.fill (destination, n, (float) target);
        else
        {
            settled.forget();
            for (int i = 0; i < n; ++i)
                destination[i] = next();
        }
    }

    /** Remembers which row holds a settled value, and how far, so that it need not be filled again. */
    class SettledRow
    {
    public:
        void fill (float* destination, int n, float value) noexcept
        {
            const auto same = destination == row && value == held;
            if (! same || n > count)
                std::fill (destination, destination + n, value);
            row = destination;
            count = same ? std::max (n, count) : n;
            held = value;
        }

        void forget() noexcept { row = nullptr; }

    private:
        const float* row = nullptr;
        int count = 0;
        float held = 0.0f;
    };

    bool isSettled() const noexcept { return stage1 == target && stage2 == target; }

    float getCurrent() const noexcept { return (float) stage2; }
    float getTarget() const noexcept { return (float) target; }

private:
    double coeff = 1.0;
    double target = 0.0;
    double stage1 = 0.0;
    double stage2 = 0.0;
    SettledRow settled;
};

/** A ParamSmoother in the log domain that hands out exp(output). The exponential is evaluated only
    when the smoothed value moved, which is exact and keeps settled parameters free. */
class LogParamSmoother
{
public:
    void prepare (double tauSeconds, double sampleRate) { smoother.prepare (tauSeconds, sampleRate); }
    void setTarget (float logTarget, bool snap) noexcept { smoother.setTarget (logTarget, snap); }

    /** The target as a plain (positive) value; its logarithm is worked out only when it changes. */
    void setTargetValue (float value, bool snap) noexcept
    {
        if (value != lastTargetValue)
        {
            lastTargetValue = value;
            lastTargetLog = std::log (value);
        }
        smoother.setTarget (lastTargetLog, snap);
    }

    float next() noexcept
    {
        const auto v = smoother.next();
        if (v != lastLog)
        {
            lastLog = v;
            lastExp = std::exp (v);
        }
        return lastExp;
    }

    void fill (float* destination, int n) noexcept
    {
        if (smoother.isSettled())
            settled.fill (destination, n, next());
        else
        {
            settled.forget();
            for (int i = 0; i < n; ++i)
                destination[i] = next();
        }
    }

    bool isSettled() const noexcept { return smoother.isSettled(); }

private:
    ParamSmoother smoother;
    ParamSmoother::SettledRow settled;
    float lastLog = 0.0f;
    float lastExp = 1.0f;
    float lastTargetValue = std::numeric_limits<float>::quiet_NaN(); // none yet: NaN equals nothing
    float lastTargetLog = 0.0f;
};

} // namespace kestro
