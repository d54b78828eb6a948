// stb's image decoder, resizer and writer compiled from Debian's headers
// (libstb-dev), for the fuzzing build only: there they are built with the
// sanitizers and coverage like our own code, so that the fuzzers see into
// them. Every other build links Debian's libstb.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>
#include <stb/stb_image_write.h>
