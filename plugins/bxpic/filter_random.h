// The random numbers of the filters: the classic linear congruential generator with its own state, so that
// one seed gives one picture on every machine. Never seeded by the filters: a loaded library starts at 1.
#pragma once

#include <cstdint>

// Next value in 0..32767.
int FilterRand();
void SeedFilterRand(uint32_t seed);
// The generator's state, which SeedFilterRand puts back.
uint32_t FilterRandState();
