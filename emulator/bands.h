// A scene drawn band by band, as firmware short of RAM draws it: the window
// programs' --bands option. The frame shown is assembled from the bands,
// and every tick whose assembled frame differs from the same tick drawn
// whole is reported, so that a user sees on the desktop whether their
// scene is safe to draw in bands.
#ifndef EMULATOR_BANDS_H
#define EMULATOR_BANDS_H

#include <functional>
#include <string>

#include "emulator/tick.h"

// Where a tick's frame drawn in bands differs from the same tick drawn
// whole: how many pixels differ (in the panel's plane, its accent plane or
// both), and the first of them, row by row from the top of the logical
// frame.
struct BandDifference {
  int tick = 0;
  long pixels = 0;
  int x = 0;
  int y = 0;
};

using BandReport = std::function<void(const BandDifference&)>;

// A drawing for PanelTick that draws `scene` in bands of `rows` rows
// (rows >= 1; the last band holds the rows left) of the frame it is given:
// each band in a buffer of its own, cleared, drawn by a renderer of its own
// at the frame's rotation with the same tick and command, and its rows put
// into the frame, which must be cleared beforehand as PanelTick clears it.
// An accent plane is drawn in the same bands beside it. Then `scene` draws
// the tick once more, whole, on frames of its own; when the two differ,
// `report` hears where. So a scene is drawn one time more than it has bands
// on every tick. Bands are rows of the frame's buffer, whatever its
// rotation.
TickDrawAccent draw_in_bands(int rows, TickDrawAccent scene, BandReport report);

// What the window programs print for a difference, one line without its
// newline: "tick 3: in bands of 40 rows, 120 pixels differ from the frame
// drawn whole, the first at (12, 40)".
std::string band_difference_line(const BandDifference& difference, int rows);

#endif  // EMULATOR_BANDS_H
