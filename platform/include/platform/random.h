// The run-time library's random generator and its helpers.
#pragma once

namespace pc {

// 0..32767: state = state * 22695477 + 1 (32 bits), result (state >> 16) & 32767.
int rand();
void srand(unsigned seed);
// (rand() * num) / 32768 with a 32-bit signed product, truncated toward zero.
int random(int num);
// Seeds from the low 16 bits of the time of day in seconds, or from --seed.
void randomize();

}  // namespace pc
