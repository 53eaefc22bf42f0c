/*
 * Feeds hand-made blocks to a level meter and checks what a later read returns per channel: peak,
 * sum of squares and number of samples. Blocks add up until a read, which takes that channel's
 * totals away with it, so the order of addBlock and read calls decides each expected value. The
 * last test runs a whole processor and reads the meter that its processBlock fills.
 */
#include "framework/processor/LevelMeterSource.h"
#include "tests/support/DelayEffect.h"

#include <gtest/gtest.h>

using vexel::LevelMeterSource;

TEST (LevelMeterSource, singleFullScaleSampleIsReadAsPeakOneAtTheNextRead)
{
    LevelMeterSource meter;
    juce::AudioBuffer<float> buffer (2, 480);

    // Several blocks between two display refreshes; the peak sits in the first one.
    for (int block = 0; block < 4; ++block)
    {
        // The buffer is reused, so without this the -1.0 of block 0 would count in all four blocks
        // and the left sum would be 4, not 1.
        buffer.clear();
        if (block == 0)
            buffer.setSample (0, 17, -1.0f);
        buffer.setSample (1, 3, 0.25f);
        meter.addBlock (buffer);
    }

    EXPECT_EQ (meter.getChannelCount(), 2);
    const auto left = meter.read (0);
    EXPECT_EQ (left.peak, 1.0f);
    EXPECT_EQ (left.sumOfSquares, 1.0f);
    EXPECT_EQ (left.sampleCount, 4 * 480);

    const auto right = meter.read (1);
    EXPECT_EQ (right.peak, 0.25f);
    EXPECT_FLOAT_EQ (right.sumOfSquares, 4 * 0.0625f);
}

TEST (LevelMeterSource, readWithoutNewAudioReportsNothing)
{
    LevelMeterSource meter;
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    buffer.setSample (0, 0, 0.5f);
    meter.addBlock (buffer);

    // Each channel is emptied by its own read; skipping one would leave its 64 samples for the
    // loop below.
    meter.read (0);
    meter.read (1);
    for (int ch = 0; ch < 2; ++ch)
    {
        const auto reading = meter.read (ch);
        EXPECT_EQ (reading.sampleCount, 0);
        EXPECT_EQ (reading.peak, 0.0f);
        EXPECT_EQ (reading.sumOfSquares, 0.0f);
    }

    juce::AudioBuffer<float> empty (2, 0);
    meter.addBlock (empty);
    EXPECT_EQ (meter.read (0).sampleCount, 0);
}

TEST (LevelMeterSource, monoOutputReportsOneChannel)
{
    LevelMeterSource meter;
    juce::AudioBuffer<float> buffer (1, 64);
    buffer.clear();
    buffer.setSample (0, 5, 0.5f);
    meter.addBlock (buffer);

    EXPECT_EQ (meter.getChannelCount(), 1);
    EXPECT_EQ (meter.read (0).peak, 0.5f);
    const auto second = meter.read (1);
    EXPECT_EQ (second.sampleCount, 0);
    EXPECT_EQ (second.peak, 0.0f);
}

TEST (LevelMeterSource, processorMetersItsFinalOutput)
{
    // Delta at 0 % mix is silence at the output, whatever the input: the meter must see that.
    vornic::test::DelayEffect fx;
    fx.mix = 0.0f;
    fx.setDeltaEnabled (true);
    fx.prepareToPlay (48000.0, 256);

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    for (int block = 0; block < 4; ++block)
    {
        for (int i = 0; i < 256; ++i)
        {
            buffer.setSample (0, i, 0.8f);
            buffer.setSample (1, i, 0.8f);
        }
        fx.processBlock (buffer, midi);
    }

    auto& meter = fx.getOutputMeter();
    const auto left = meter.read (0);
    // 4 blocks of 256 samples: this proves the meter was fed, as a meter that never ran would also
    // report a peak of 0.
    EXPECT_EQ (left.sampleCount, 1024);
    EXPECT_EQ (left.peak, 0.0f);
}
