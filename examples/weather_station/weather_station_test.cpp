// Golden-frame tests of the weather display. After a change you have
// looked at, PANEL_UPDATE_GOLDEN=1 rewrites the files in golden/.
#include <gtest/gtest.h>
#include <testing/panel_testing.h>

#include "weather_scene.h"

TEST(WeatherStation, MorningInCelsius) {
  PanelTestFrame frame(kWeatherWidth, kWeatherHeight);
  draw_weather(frame.renderer, 3, "", WeatherState());
  EXPECT_TRUE(frame.matches_golden(GOLDEN_DIR "/morning_celsius.pbm"));
}

TEST(WeatherStation, UnitFShowsFahrenheit) {
  WeatherState state;
  ASSERT_TRUE(apply_weather_command("unit F", state));
  PanelTestFrame frame(kWeatherWidth, kWeatherHeight);
  draw_weather(frame.renderer, 6, "city Oslo", state);
  EXPECT_TRUE(frame.matches_golden(GOLDEN_DIR "/noon_fahrenheit.png"));
}

TEST(WeatherStation, RedWarningAtOnePm) {
  // A three-colour panel: the accent plane has its own golden file,
  // strong_sun-accent.pbm, beside the frame's.
  PanelTestFrame frame(kWeatherWidth, kWeatherHeight);
  draw_weather(frame.renderer, 6, "", WeatherState());
  draw_weather_warning(frame.accent, 6);
  EXPECT_TRUE(frame.matches_golden(GOLDEN_DIR "/strong_sun.pbm"));
}
