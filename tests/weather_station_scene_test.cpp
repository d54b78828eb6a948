// The weather station's scene beyond its golden frames: its commands, the
// temperature in either unit against the digits drawn directly, and the
// ticker held inside its box by the clipping rectangle while it scrolls.
#include <gtest/gtest.h>
#include <text_fonts/dejavu_sans_bold_48.h>

#include <string>

#include "examples/weather_station/weather_scene.h"
#include "testing/panel_testing.h"

namespace {

struct CommandCase {
  const char* line;
  bool accepted;
  bool fahrenheit;
  const char* city;
};

TEST(WeatherCommands, ChangeOnlyWhatTheyName) {
  const CommandCase cases[] = {
      {"unit F", true, true, "HARBOUR TOWN"},
      {"UNIT f", true, true, "HARBOUR TOWN"},
      {"unit C", true, false, "HARBOUR TOWN"},
      {"city Oslo", true, false, "OSLO"},
      {"city 0123456789abcdef", true, false, "0123456789ABCDEF"},
      {"city 0123456789abcdefg", false, false, "HARBOUR TOWN"},
      {"city ", false, false, "HARBOUR TOWN"},
      {"unit K", false, false, "HARBOUR TOWN"},
      {"", false, false, "HARBOUR TOWN"},
  };
  for (const CommandCase& c : cases) {
    WeatherState state;
    EXPECT_EQ(apply_weather_command(c.line, state), c.accepted) << c.line;
    EXPECT_EQ(state.fahrenheit, c.fahrenheit) << c.line;
    EXPECT_EQ(state.city, c.city) << c.line;
  }
}

// The big temperature's area of the scene, x 0 to 259 and y 40 to 111, as
// text art.
std::string digits_area(const PanelTestFrame& frame) {
  std::string out;
  for (int y = 40; y < 112; ++y) {
    for (int x = 0; x < 260; ++x) out += frame.pixel(x, y) ? '#' : '.';
    out += '\n';
  }
  return out;
}

TEST(WeatherScene, ShowsTheHoursTemperatureInTheChosenUnit) {
  // Tick 1 is 08:00 at 12 C, which is 53.6 F; tick 8 is 15:00 at 24 C,
  // 75.2 F.
  const struct {
    int tick;
    bool fahrenheit;
    const char* digits;
  } cases[] = {{1, false, "12\u00B0C"},
               {1, true, "54\u00B0F"},
               {8, false, "24\u00B0C"},
               {8, true, "75\u00B0F"}};
  for (const auto& c : cases) {
    WeatherState state;
    state.fahrenheit = c.fahrenheit;
    PanelTestFrame scene(kWeatherWidth, kWeatherHeight);
    draw_weather(scene.renderer, c.tick, "", state);
    PanelTestFrame direct(kWeatherWidth, kWeatherHeight);
    direct.renderer.draw_text(14, 92, c.digits, dejavu_sans_bold_48);
    EXPECT_EQ(digits_area(scene), digits_area(direct)) << "tick " << c.tick << ", " << c.digits;
  }
}

TEST(WeatherScene, TheTickerScrollsInsideItsBox) {
  // The box is x 12 to 387, y 250 to 263; inside its outline only x 13 to
  // 386 and y 251 to 262 may change from tick to tick.
  PanelTestFrame first(kWeatherWidth, kWeatherHeight);
  draw_weather(first.renderer, 1, "", WeatherState());
  bool moved = false;
  for (int tick = 13; tick <= 37; tick += 12) {
    // Ticks 12 apart show the same hour: only the ticker differs.
    PanelTestFrame later(kWeatherWidth, kWeatherHeight);
    draw_weather(later.renderer, tick, "", WeatherState());
    for (int y = 0; y < kWeatherHeight; ++y) {
      for (int x = 0; x < kWeatherWidth; ++x) {
        if (first.pixel(x, y) == later.pixel(x, y)) continue;
        moved = true;
        ASSERT_TRUE(x >= 13 && x <= 386 && y >= 251 && y <= 262)
            << "tick " << tick << " changed (" << x << ", " << y << ")";
      }
    }
  }
  EXPECT_TRUE(moved);
  for (int x = 12; x <= 387; ++x) {
    EXPECT_TRUE(first.pixel(x, 250) && first.pixel(x, 263)) << "the box's outline at x " << x;
  }
}

}  // namespace
