#include "product/dsp/AllpassStage.h"

#include "product/dsp/Simd.h"

namespace kestro
{

AllpassStage::AllpassStage()
{
    for (int c = 0; c < numChannels; ++c)
        setCutoff (c, cutoffHz[(size_t) c]);
}

void AllpassStage::setSampleRate (double newSampleRate)
{
    maxCutoffHz = (float) (0.49 * newSampleRate);
    radiansPerHz = (float) (3.14159265358979323846 / newSampleRate);
    for (int c = 0; c < numChannels; ++c)
        setCutoff (c, cutoffHz[(size_t) c]);
}

void AllpassStage::setCutoffs (AllpassStage* stages, int count, int channel, float hz, const float* spread) noexcept
{
    const auto maxCutoff = stages[0].maxCutoffHz;
    const auto toRadians = stages[0].radiansPerHz;
    int l = 0;

#if KESTRO_SSE2
    // warpedGain four stages at a time, in the same order of operations.
    const auto halfPi = _mm_set1_ps (1.57079632679489662f);
    const auto quarterPi = _mm_set1_ps (0.785398163397448310f);
    const auto series = [] (__m128 u2, std::initializer_list<float> coefficients)
    {
        // Horner from the highest term: c0 + u2 (c1 + u2 (c2 + ...)).
        const auto* last = coefficients.end() - 1;
        auto sum = _mm_set1_ps (*last);
        for (auto* c = last - 1; c >= coefficients.begin(); --c)
            sum = _mm_add_ps (_mm_set1_ps (*c), _mm_mul_ps (u2, sum));
        return sum;
    };

    for (; l + 4 <= count; l += 4)
    {
        alignas (16) float hzs[4];
        for (int i = 0; i < 4; ++i)
        {
            hzs[i] = hz * spread[l + i];
            stages[l + i].cutoffHz[(size_t) channel] = hzs[i];
        }
        const auto w = _mm_mul_ps (_mm_min_ps (_mm_set1_ps (maxCutoff), _mm_load_ps (hzs)), _mm_set1_ps (toRadians));
        const auto upper = _mm_cmpgt_ps (w, quarterPi);
        const auto u = _mm_or_ps (_mm_and_ps (upper, _mm_sub_ps (halfPi, w)), _mm_andnot_ps (upper, w));
        const auto u2 = _mm_mul_ps (u, u);
        const auto s =
            _mm_mul_ps (u, series (u2, { 1.0f, -1.0f / 6.0f, 1.0f / 120.0f, -1.0f / 5040.0f, 1.0f / 362880.0f }));
        const auto c = series (u2, { 1.0f, -0.5f, 1.0f / 24.0f, -1.0f / 720.0f, 1.0f / 40320.0f, -1.0f / 3628800.0f });
        const auto numerator = _mm_or_ps (_mm_and_ps (upper, c), _mm_andnot_ps (upper, s));
        const auto g = _mm_div_ps (numerator, _mm_add_ps (s, c));
        alignas (16) float gains[4];
        _mm_store_ps (gains, g);
        for (int i = 0; i < 4; ++i)
            stages[l + i].setGain (channel, gains[i]);
    }
#endif
    for (; l < count; ++l)
        stages[l].setCutoff (channel, hz * spread[l]);
}

} // namespace kestro
