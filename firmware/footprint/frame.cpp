// The frame and the inputs of every footprint program, the baseline's
// included, so that they cancel out of the figures.
#include "footprint/footprint.h"

unsigned char frame[kFrameWidth * kFrameHeight / 8];
volatile int input;
