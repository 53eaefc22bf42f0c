#include "product/dsp/KestroProcessor.h"

#include <gtest/gtest.h>

TEST (ParameterLayout, placeholder)
{
    kestro::KestroProcessor p;
    EXPECT_EQ (p.getParameters().size(), 16);
}
