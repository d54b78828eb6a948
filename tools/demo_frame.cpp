// Writes the demo frame as the panel shows it, to look at without a window:
// the frame as drawn (white on black) above its inverse, side by side with
// nothing else, optionally with a command line typed in.
//
//   demo_frame OUT.png [COMMAND] [--scale N]
#include <SFML/Graphics/Image.hpp>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "emulator/frame.h"
#include "emulator/terminal.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: demo_frame OUT.png [COMMAND] [--scale N]\n";
    return 2;
  }
  int scale = 2;
  std::string command;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
      scale = std::max(1, std::atoi(argv[++i]));
    } else {
      command = argv[i];
    }
  }
  for (char c : command) handle_command_char(c);

  const int gap = 8;
  sf::Image image;
  image.create(static_cast<unsigned>(kPanelWidth * scale),
               static_cast<unsigned>((kPanelHeight * 2 + gap) * scale), sf::Color(128, 128, 128));
  LowLevelRenderer renderer(bit_buffer, kPanelWidth, kPanelHeight);
  for (int phase = 0; phase < 2; ++phase) {
    draw_tick_frame(renderer, phase == 1);
    const int top = phase * (kPanelHeight + gap) * scale;
    for (int y = 0; y < kPanelHeight * scale; ++y) {
      for (int x = 0; x < kPanelWidth * scale; ++x) {
        const int i = (y / scale) * kPanelWidth + x / scale;
        const bool set = (bit_buffer[i / 8] >> (7 - i % 8)) & 1;
        image.setPixel(static_cast<unsigned>(x), static_cast<unsigned>(top + y),
                       set ? sf::Color::White : sf::Color::Black);
      }
    }
  }
  if (!image.saveToFile(argv[1])) {
    std::cerr << "demo_frame: cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
