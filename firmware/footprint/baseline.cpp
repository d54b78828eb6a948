// The start-up code, the frame and the inputs, and no renderer: the figures
// of the other programs are their sizes less this one's.
#include "footprint/footprint.h"

int main() {
  frame[0] = static_cast<unsigned char>(input);
  return 0;
}
