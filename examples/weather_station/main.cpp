// The weather display in the panel window, or as image files:
//
//   weather_station --scale 2                   a window; type "unit F"
//   weather_station --frames 12 --out frames/   no display needed
//   weather_station --accent red --refresh partial
//                     black, white and red, refreshed in parts as e-paper is
#include <emulator/window.h>

#include <cstdio>

#include "weather_scene.h"

int main(int argc, char** argv) {
  static WeatherState state;
  PanelApp app;
  app.width = kWeatherWidth;
  app.height = kWeatherHeight;
  app.title = "Weather station";
  // With --accent red (or yellow) the panel has a third colour, and shows
  // its warning in it.
  app.draw_with_accent = [](LowLevelRenderer& panel, LowLevelRenderer* accent, int tick,
                            const std::string& command) {
    draw_weather(panel, tick, command, state);
    if (accent != nullptr) draw_weather_warning(*accent, tick);
  };
  app.on_command = [](const std::string& line) {
    if (!apply_weather_command(line, state)) {
      std::printf("weather_station: commands are unit C, unit F and city NAME\n");
      std::fflush(stdout);
    }
  };
  return run_panel(app, argc, argv);
}
