// The files the headless mode writes for each tick into its folder: the
// frame as PBM and PNG and the accent plane, all in the panel's native
// order; when a refresh mode is played, the refresh log; and when a
// refresh mode is played or the panel is mounted turned, the panel as it
// looks after each tick's refresh, turned as mounted, as the window shows
// it.
#ifndef EMULATOR_HEADLESS_FRAMES_H
#define EMULATOR_HEADLESS_FRAMES_H

#include <string>

#include "emulator/refresh_model.h"
#include "emulator/window.h"

class HeadlessFrames {
 public:
  // Frames of a width x height panel into options.out_dir, with an accent
  // plane unless `accent` is kNone; the panel starts showing `initial`
  // (null: clear).
  HeadlessFrames(int width, int height, const WindowOptions& options, PanelAccent accent,
                 const unsigned char* initial);

  // Writes tick n's files (`accent` null for a panel without one), each
  // whole or not at all; false, with "<path>: <reason>" in `error`, when
  // one cannot be written.
  bool write(int n, const unsigned char* plane, const unsigned char* accent, std::string& error);

  // Writes refresh-log.csv when a refresh mode is played; true otherwise.
  // Its windows are in the native order, as the controller is sent them.
  bool finish(std::string& error);

  // "12 refreshes (1 full, 11 partial) over 6.5 s, 31% of the time
  // refreshing"; empty when no refresh mode is played.
  std::string summary() const;

 private:
  bool played() const { return options.refresh.mode != RefreshMode::kInstant; }

  int width;
  int height;
  WindowOptions options;
  bool with_accent;
  ShownPalette palette;
  RefreshModel model;
  std::string log;
  int full_count = 0;
  int partial_count = 0;
};

#endif  // EMULATOR_HEADLESS_FRAMES_H
