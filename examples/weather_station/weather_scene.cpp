#include "weather_scene.h"

#include <text_fonts/dejavu_sans_bold_48.h>

#include <cctype>
#include <cstdio>

namespace {

// The day's readings in degrees Celsius, one per hour from 08:00.
constexpr int kReadings[12] = {12, 11, 13, 15, 18, 21, 23, 24, 22, 19, 16, 14};

int in_unit(int celsius, bool fahrenheit) {
  // Rounded to the nearest degree, halves away from zero.
  if (!fahrenheit) return celsius;
  const int tenths = celsius * 18 + 320;
  return tenths >= 0 ? (tenths + 5) / 10 : (tenths - 5) / 10;
}

// A sun behind a cloud, centred on (cx, cy).
void draw_icon(LowLevelRenderer& panel, int cx, int cy) {
  const int sx = cx + 16;
  const int sy = cy - 14;
  panel.draw_circle(sx, sy, 22, true);
  panel.draw_circle(sx, sy, 21, true);
  // Eight rays from 28 to 38 pixels out; on the diagonals 20 and 27 on
  // each axis, as near to those distances as whole pixels get.
  const int rays[8][4] = {{28, 0, 38, 0},     {-28, 0, -38, 0},    {0, 28, 0, 38},
                          {0, -28, 0, -38},   {20, 20, 27, 27},    {-20, 20, -27, 27},
                          {20, -20, 27, -27}, {-20, -20, -27, -27}};
  for (const auto& r : rays) panel.draw_line(sx + r[0], sy + r[1], sx + r[2], sy + r[3], true);
  // The cloud: its outline grown by three pixels first cleared, so that it
  // stands in front of the sun with a dark rim.
  const int puffs[3][3] = {{cx - 22, cy + 10, 15}, {cx + 2, cy, 20}, {cx + 26, cy + 12, 13}};
  for (int grow : {3, 0}) {
    const bool ink = grow == 0;
    for (const auto& p : puffs) panel.draw_filled_circle(p[0], p[1], p[2] + grow, ink);
    panel.draw_filled_rectangle(cx - 22 - grow, cy + 10, 48 + 2 * grow, 15 + grow, ink);
  }
}

// The hourly chart in the box (x, y, w, h): one bar per reading, the
// current hour's bar solid and the others outlined, with a scale line.
void draw_chart(LowLevelRenderer& panel, int x, int y, int w, int h, int hour, bool fahrenheit) {
  panel.draw_rectangle(x, y, w, h, true);
  panel.set_font(&font_5x5_obj);
  const int bar_step = (w - 8) / 12;
  for (int i = 0; i < 12; ++i) {
    const int bar_h = kReadings[i] * (h - 20) / 25;
    const int bx = x + 5 + i * bar_step;
    const int by = y + h - 12 - bar_h;
    if (i == hour) {
      panel.draw_filled_rectangle(bx, by, bar_step - 4, bar_h, true);
    } else {
      panel.draw_rectangle(bx, by, bar_step - 4, bar_h, true);
    }
    char label[16];
    std::snprintf(label, sizeof label, "%d", (8 + i) % 24);
    const int label_w = panel.string_width(label, 1, 0);
    panel.draw_string_scaled(bx + (bar_step - 4 - label_w) / 2, y + h - 9, label, 1, 0);
  }
  // The top reading, written over the chart's upper right corner.
  char top[16];
  std::snprintf(top, sizeof top, "MAX %d", in_unit(24, fahrenheit));
  panel.draw_string_scaled(x + w - 4 - panel.string_width(top, 1, 1), y + 4, top, 1, 1);
}

}  // namespace

void draw_weather(LowLevelRenderer& panel, int tick, const std::string& command,
                  const WeatherState& state) {
  const int hour = (tick - 1 + 12) % 12;
  const bool f = state.fahrenheit;

  // Header: the city on the left, the hour right-aligned.
  panel.set_text_color(true);
  panel.set_font(&font_BMplain_obj);
  panel.draw_string_scaled(12, 10, state.city.c_str(), 2, 1);
  char clock[16];
  std::snprintf(clock, sizeof clock, "%02d:00", 8 + hour);
  panel.draw_string_scaled(kWeatherWidth - 12 - panel.string_width(clock, 2, 1), 10, clock, 2, 1);
  panel.draw_line(12, 30, kWeatherWidth - 13, 30, true);

  // The temperature in 48-pixel bold digits, the degree sign and the unit
  // in the same font (UTF-8 text: "\u00B0" is the degree sign).
  char degrees[16];
  std::snprintf(degrees, sizeof degrees, "%d\u00B0%s", in_unit(kReadings[hour], f), f ? "F" : "C");
  panel.draw_text(14, 92, degrees, dejavu_sans_bold_48);
  panel.set_font(&font_BMplain_obj);
  panel.draw_string_scaled(18, 118, "PARTLY CLOUDY", 1, 1);

  draw_icon(panel, 312, 86);

  draw_chart(panel, 12, 140, kWeatherWidth - 24, 100, hour, f);

  // The ticker: a line longer than its box, moved left two characters a
  // tick and clipped to the box, so it slides under the box's edges.
  const int box_x = 12;
  const int box_y = 250;
  const int box_w = kWeatherWidth - 24;
  panel.draw_rectangle(box_x, box_y, box_w, 14, true);
  panel.set_clip_rect(box_x + 1, box_y + 1, box_w - 2, 12);
  const char* news = "WIND 14 KM/H NW  *  HUMIDITY 64%  *  SUNSET 19:42  *  ";
  const int news_w = panel.string_width(news, 1, 1) + 7;
  const int shift = (tick * 14) % news_w;
  for (int x = box_x + 4 - shift; x < box_x + box_w; x += news_w) {
    panel.draw_string_scaled(x, box_y + 3, news, 1, 1);
  }
  panel.reset_clip_rect();

  // What is being typed, and how to ask for a change.
  panel.set_font(&font_5x5_obj);
  if (command.empty()) {
    panel.draw_string_scaled(12, 276, "TYPE: UNIT C, UNIT F OR CITY NAME", 1, 1);
  } else {
    panel.draw_string_scaled(12, 276, ("> " + command).c_str(), 1, 1);
  }
}

bool apply_weather_command(const std::string& line, WeatherState& state) {
  std::string upper;
  for (char c : line) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper == "UNIT C" || upper == "UNIT F") {
    state.fahrenheit = upper == "UNIT F";
    return true;
  }
  if (upper.compare(0, 5, "CITY ") == 0 && upper.size() > 5 && upper.size() <= 5 + 16) {
    state.city = upper.substr(5);
    return true;
  }
  return false;
}
