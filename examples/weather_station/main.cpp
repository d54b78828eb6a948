// The weather display in the panel window, or as image files:
//
//   weather_station --scale 2                   a window; type "unit F"
//   weather_station --frames 12 --out frames/   no display needed
#include <emulator/window.h>

#include <cstdio>

#include "weather_scene.h"

int main(int argc, char** argv) {
  static WeatherState state;
  PanelApp app;
  app.width = kWeatherWidth;
  app.height = kWeatherHeight;
  app.title = "Weather station";
  app.draw = [](LowLevelRenderer& panel, int tick, const std::string& command) {
    draw_weather(panel, tick, command, state);
  };
  app.on_command = [](const std::string& line) {
    if (!apply_weather_command(line, state)) {
      std::printf("weather_station: commands are unit C, unit F and city NAME\n");
      std::fflush(stdout);
    }
  };
  return run_panel(app, argc, argv);
}
