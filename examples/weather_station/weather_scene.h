// A weather display for a 400 x 300 panel: the temperature of the hour in
// big digits, an icon drawn from circles and lines, a chart of the day's
// twelve hourly readings, and a news ticker that scrolls inside a clipped
// box. Commands typed in the terminal change what it shows.
#ifndef WEATHER_SCENE_H
#define WEATHER_SCENE_H

#include <renderer/low_level_render.h>

#include <string>

constexpr int kWeatherWidth = 400;
constexpr int kWeatherHeight = 300;

struct WeatherState {
  bool fahrenheit = false;
  std::string city = "HARBOUR TOWN";
};

// Draws the frame of `tick` (from 1) onto a cleared panel; each tick moves
// on one hour and scrolls the ticker. `command` is the line being typed.
void draw_weather(LowLevelRenderer& panel, int tick, const std::string& command,
                  const WeatherState& state);

// The panel's accent colour, on a three-colour panel: from 13:00 to 16:00,
// the hours of 21 degrees and more, a warning of strong sun in the accent,
// its words cut out of it, under the icon. Draws onto the cleared accent
// plane of the frame of `tick`.
void draw_weather_warning(LowLevelRenderer& accent, int tick);

// Applies one command: "unit C", "unit F" or "city NAME" (up to 16
// characters). Returns false, changing nothing, for anything else.
bool apply_weather_command(const std::string& line, WeatherState& state);

#endif  // WEATHER_SCENE_H
