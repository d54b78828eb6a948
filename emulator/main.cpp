// The emulator: a 400 x 300 window that shows the panel's frame buffer,
// refreshed every 500 ms, with the terminal it was started from as its
// keyboard.
#include <SFML/Graphics.hpp>
#include <vector>

#include "emulator/frame.h"
#include "emulator/terminal.h"
#include "renderer/low_level_render.h"

int main() {
  static int cycle_count = 0;

  const termios saved_termios = configure_terminal();
  {
    sf::RenderWindow window(sf::VideoMode(kPanelWidth, kPanelHeight, 32),
                            sf::String("0.5Hz Update Emulator"), sf::Style::Default,
                            sf::ContextSettings());
    std::vector<unsigned char> rgba_pixels(kPanelPixels * 4, 0);
    sf::Texture texture;
    texture.create(kPanelWidth, kPanelHeight);
    texture.setSmooth(false);
    // Until the first tick the window shows the panel as it starts: clear.
    convert_to_rgba(bit_buffer, rgba_pixels.data(), kPanelPixels);
    texture.update(rgba_pixels.data());
    sf::Sprite sprite(texture);
    sprite.setScale(1.0f, 1.0f);
    LowLevelRenderer renderer(bit_buffer, kPanelWidth, kPanelHeight);
    sf::Clock clock;
    bool invert_display = false;

    while (window.isOpen()) {
      sf::Event event;
      while (window.pollEvent(event)) {
        if (event.type == sf::Event::Closed) window.close();
      }

      poll_terminal();

      if (clock.getElapsedTime().asMilliseconds() >= kTickMilliseconds) {
        // Restarted at once: the next tick is due 500 ms from now, and a
        // late tick is not made up.
        clock.restart();
        invert_display = count_tick(cycle_count, invert_display);
        draw_tick_frame(renderer, invert_display);
        convert_to_rgba(bit_buffer, rgba_pixels.data(), kPanelPixels);
        texture.update(rgba_pixels.data());
      }

      window.clear(sf::Color(0, 0, 0, 255));
      window.draw(sprite, sf::RenderStates::Default);
      window.display();
    }
    // The terminal comes back before the window and its resources go.
    restore_terminal(saved_termios);
  }
  return 0;
}
