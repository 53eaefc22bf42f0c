#pragma once

// The hand-vectorised loops use SSE2 where the target has it (every x86-64); elsewhere they run
// their scalar forms, which give the same results.
#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define KESTRO_SSE2 1
#else
#define KESTRO_SSE2 0
#endif
