// Expected pictures in the text art of PanelTestFrame::picture ('#' set,
// '.' clear, one line per row), made without drawing.
#ifndef TESTS_TEXT_ART_H
#define TESTS_TEXT_ART_H

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// The picture of a width x height frame in which exactly `points` are set
// ('#'), for expectations written as a list of pixels. Points outside the
// frame are ignored.
inline std::string picture_of(int width, int height,
                              const std::vector<std::pair<int, int>>& points) {
  std::string rows(static_cast<std::size_t>(height) * (width + 1), '.');
  for (int y = 0; y < height; ++y) rows[static_cast<std::size_t>(y) * (width + 1) + width] = '\n';
  for (const auto& p : points) {
    if (p.first < 0 || p.first >= width || p.second < 0 || p.second >= height) continue;
    rows[static_cast<std::size_t>(p.second) * (width + 1) + p.first] = '#';
  }
  return rows;
}

// The same picture with '#' and '.' exchanged: what a drawing with color
// false leaves on a frame that was all set.
inline std::string inverse_picture(std::string picture) {
  for (char& c : picture) {
    if (c == '#') {
      c = '.';
    } else if (c == '.') {
      c = '#';
    }
  }
  return picture;
}

#endif  // TESTS_TEXT_ART_H
