#include <renderer/low_level_render.h>

// Your screen: the same calls for every band, whatever rows it holds.
void draw_screen(LowLevelRenderer& panel);
// Your panel's driver: writes `row_count` rows from `first_row` on.
void send_rows_to_panel(int first_row, int row_count, const unsigned char* rows);

// A 400 x 300 screen in 2000 bytes of RAM instead of 15000: drawn band by
// band, each band sent as soon as it is drawn. The last band holds the 20
// rows that are left.
void draw_screen_in_bands() {
  unsigned char band[400 * 40 / 8];
  for (int top = 0; top < 300; top += 40) {
    const int rows = 300 - top < 40 ? 300 - top : 40;
    LowLevelRenderer panel(band, 400, 300, top, rows);
    panel.clear_buffer();
    draw_screen(panel);
    send_rows_to_panel(top, rows, band);
  }
}
