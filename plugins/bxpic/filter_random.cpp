/*
 * Steps one 32-bit state shared by all callers; from state 1 the first value is 2745024 >> 16 =
 * 41.
 */
#include "plugins/bxpic/filter_random.h"

namespace {
uint32_t g_state = 1;
}

int FilterRand() {
  g_state = g_state * 214013u + 2531011u;
  return static_cast<int>((g_state >> 16) & 0x7fff);
}

void SeedFilterRand(uint32_t seed) { g_state = seed; }

uint32_t FilterRandState() { return g_state; }
