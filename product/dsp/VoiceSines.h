#pragma once

#include "product/dsp/FastSine.h"

#include <array>
#include <cmath>

namespace kestro
{

/** The sines of up to four voices spread evenly over the cycle, sin(2 pi (phase + l / V)), from a
    single sine and cosine by rotation: each further voice costs two multiplies instead of a sine.
    The result differs from the direct sines by less than 1e-6 (-120 dB). */
class VoiceSines
{
public:
    static constexpr int maxVoices = 4;

    void setVoices (int numVoices) noexcept
    {
        if (numVoices == voices)
            return;
        voices = numVoices;
        for (int l = 0; l < numVoices; ++l)
        {
            const auto angle = 2.0 * 3.14159265358979323846 * l / numVoices;
            rotationCos[(size_t) l] = (float) std::cos (angle);
            rotationSin[(size_t) l] = (float) std::sin (angle);
        }
    }

    /** The voices' sines for a run of n phases below 2^30 cycles: out[l][j] is voice l's sine at
        phase j. numVoices must equal the count set; the quarter-cycle rotations of two and four
        voices are exact sign changes and swaps. */
    template <int numVoices, typename Rows>
    void computeBlock (const double* phase, int n, Rows& out) const noexcept
    {
        // Three and four voices also need the cosine; the last row is free until the end.
        auto& cosine = out[numVoices - 1];
        sinesOfCycles (phase, out[0].data(), n, numVoices > 2 ? cosine.data() : nullptr);
        if constexpr (numVoices == 2)
        {
            for (int j = 0; j < n; ++j)
                out[1][(size_t) j] = -out[0][(size_t) j];
        }
        else if constexpr (numVoices > 2)
        {
            for (int j = 0; j < n; ++j)
            {
                const auto s = out[0][(size_t) j];
                const auto c = cosine[(size_t) j];
                if constexpr (numVoices == 3)
                {
                    out[1][(size_t) j] = s * rotationCos[1] + c * rotationSin[1];
                    out[2][(size_t) j] = s * rotationCos[2] + c * rotationSin[2];
                }
                else
                {
                    out[1][(size_t) j] = c;
                    out[2][(size_t) j] = -s;
                    out[3][(size_t) j] = -c;
                }
            }
        }
    }

private:
    std::array<float, maxVoices> rotationCos { 1.0f, 1.0f, 1.0f, 1.0f };
    std::array<float, maxVoices> rotationSin {};
    int voices = 0;
};

} // namespace kestro
