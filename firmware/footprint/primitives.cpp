/*
 * Copies the volatile input into two integers and a flag, then passes them to the renderer's
 * calls, from clipping through shapes to a bitmap.
 */
#include "footprint/footprint.h"

void draw_integer_primitives(LowLevelRenderer& r) {
  const int a = input;
  const int b = input;
  const bool color = input != 0;
  r.set_clip_rect(a, b, a, b);
  // The reset depends on both queries, so the clip rectangle can stay set for the drawing below.
  if (r.is_clipping_enabled() && r.is_point_in_clip_rect(a, b)) r.reset_clip_rect();
  r.clear_buffer();
  r.invert_buffer();
  r.set_pixel(a, b, color);
  r.draw_line(a, b, b, a, color);
  r.draw_rectangle(a, b, a, b, color);
  r.draw_filled_rectangle(a, b, a, b, color);
  r.draw_rounded_rectangle(a, b, a, b, a, color);
  r.draw_corner_arc(a, b, a, b, color);
  r.draw_circle(a, b, a, color);
  r.draw_filled_circle(a, b, a, color);
  r.draw_ellipse(a, b, a, b, color);
  r.draw_filled_ellipse(a, b, a, b, color);
  r.set_text_color(color);
  r.draw_bitmap(frame, a, b, a, b, color);
}
