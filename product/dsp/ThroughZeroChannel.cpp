#include "product/dsp/ThroughZeroChannel.h"

#include <algorithm>
#include <cmath>

namespace kestro
{

void ThroughZeroChannel::prepare (double sampleRate)
{
    centreDelay = (int) std::lround (0.008 * sampleRate);
    // Room for the centre plus the full 8 ms swing and the interpolator's neighbours.
    const auto minimumLength = (int) std::ceil (0.016 * sampleRate) + 11;
    dryLine.setMinimumLength (minimumLength);
    wetLine.setMinimumLength (minimumLength);
    limiter.prepare (sampleRate);
    feedbackSample = 0.0f;
    idle = false;
}

void ThroughZeroChannel::clear() noexcept
{
    dryLine.clear();
    wetLine.clear();
    limiter.clear();
    feedbackSample = 0.0f;
    idle = false;
}

void ThroughZeroChannel::leaveIdle() noexcept
{
    wetLine.copyFrom (dryLine);
    limiter.clear();
    feedbackSample = 0.0f;
    idle = false;
}

void ThroughZeroChannel::processPair (ThroughZeroChannel& left, ThroughZeroChannel& right, const Run& l, const Run& r,
                                      const float* fb, int n) noexcept
{
    // The dry lines never regenerate: each takes the whole run at once.
    ThroughZeroChannel* const channels[] { &left, &right };
    const Run* const runs[] { &l, &r };
    for (int c = 0; c < 2; ++c)
    {
        auto& channel = *channels[c];
        if (channel.idle)
            channel.leaveIdle();
        channel.dryLine.pushBlockReadingWhole (runs[c]->x, n, channel.centreDelay, runs[c]->dry);
    }

#if KESTRO_SSE2
    // Rows of sample pairs (left, right) for the lanes; 8-byte loads, as the pairs are only that aligned.
    constexpr int piece = 64;
    alignas (16) float inputs[2 * piece], fractions[2 * piece], wets[2 * piece];
    alignas (16) int located[2][piece];
    const auto loadPair = [] (const float* p)
    { return _mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (p))); };

    for (int start = 0; start < n; start += piece)
    {
        const auto count = std::min (piece, n - start);
        for (int c = 0; c < 2; ++c)
        {
            const auto& channel = *channels[c];
            const auto& run = *runs[c];
            for (int j = 0; j < count; ++j)
            {
                inputs[2 * j + c] = run.x[start + j];
                channel.wetLine.locate (run.offsetSamples[start + j] + (float) channel.centreDelay, j, located[c][j],
                                        fractions[2 * j + c]);
            }
        }

        {
            // The same pushes, reads (the Hermite read in ModDelayLine's order of operations) and
            // limiting as stepWet().
            ModDelayLine::Writer leftLine (left.wetLine), rightLine (right.wetLine);
            FeedbackLimiter::Pair limiters (left.limiter, right.limiter);
            const auto half = _mm_set1_ps (0.5f);
            auto feedback = _mm_setr_ps (left.feedbackSample, right.feedbackSample, 0.0f, 0.0f);
            for (int j = 0; j < count; ++j)
            {
                const auto in =
                    _mm_add_ps (loadPair (inputs + 2 * j), _mm_mul_ps (_mm_set1_ps (fb[start + j]), feedback));
                leftLine.push (_mm_cvtss_f32 (in));
                rightLine.push (_mm_cvtss_f32 (_mm_shuffle_ps (in, in, _MM_SHUFFLE (1, 1, 1, 1))));

                const auto a = _mm_loadu_ps (leftLine.neighbours (located[0][j]));
                const auto b = _mm_loadu_ps (rightLine.neighbours (located[1][j]));
                const auto low = _mm_unpacklo_ps (a, b);
                const auto high = _mm_unpackhi_ps (a, b);
                const auto older = low;
                const auto next = _mm_movehl_ps (low, low);
                const auto here = high;
                const auto newer = _mm_movehl_ps (high, high);

                const auto t = loadPair (fractions + 2 * j);
                const auto slope = _mm_mul_ps (_mm_sub_ps (next, newer), half);
                const auto step = _mm_sub_ps (here, next);
                const auto w = _mm_add_ps (slope, step);
                const auto cubic = _mm_add_ps (_mm_add_ps (w, step), _mm_mul_ps (_mm_sub_ps (older, here), half));
                const auto square = _mm_add_ps (w, cubic);
                const auto wet = _mm_add_ps (
                    _mm_mul_ps (_mm_add_ps (_mm_mul_ps (_mm_sub_ps (_mm_mul_ps (cubic, t), square), t), slope), t),
                    here);

                _mm_storel_epi64 (reinterpret_cast<__m128i*> (wets + 2 * j), _mm_castps_si128 (wet));
                feedback = limiters.process (wet);
            }
            limiters.store();
            left.feedbackSample = _mm_cvtss_f32 (feedback);
            right.feedbackSample = _mm_cvtss_f32 (_mm_shuffle_ps (feedback, feedback, _MM_SHUFFLE (1, 1, 1, 1)));
        }

        for (int j = 0; j < count; ++j)
        {
            l.wet[start + j] = wets[2 * j];
            r.wet[start + j] = wets[2 * j + 1];
        }
    }
#else
    for (int j = 0; j < n; ++j)
        for (int c = 0; c < 2; ++c)
            runs[c]->wet[j] = channels[c]->stepWet (runs[c]->x[j], fb[j], runs[c]->offsetSamples[j]);
#endif
}

} // namespace kestro
