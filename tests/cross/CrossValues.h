#pragma once

#include <array>

namespace vornic::cross
{

/** Settings away from every default, as a user would type them: what a state or a preset file
    carries from one platform's build to the other's. */
struct Setting
{
    const char* id;
    const char* text;
};

inline constexpr std::array<Setting, 15> settings { {
    { "mode", "Flanger" },
    { "rate", "0.37 Hz" },
    { "sync", "On" },
    { "note", "1/8D" },
    { "depth", "63" },
    { "feedback", "-41" },
    { "delay", "3.3 ms" },
    { "centre", "1.7k" },
    { "stages", "8" },
    { "voices", "3" },
    { "spread", "71" },
    { "mix", "58" },
    { "output", "-2.5" },
    { "drift", "23" },
    { "monocheck", "On" },
} };

} // namespace vornic::cross
