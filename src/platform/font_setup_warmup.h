#pragma once

#include <thread>

// Reads the system's font configuration on a worker thread while the caller goes on.
//
// The first text a window measures makes the font system read its whole configuration (dozens of XML
// files on Linux), several milliseconds at every start. Nothing needs the GUI thread for that, and
// the first thing a windowed start does, opening the display connection, mostly waits on the display
// server. Made just before the application object, the reading happens meanwhile on another core.
// Call Wait before the first text is measured: a font system asked while the reading is still under
// way would start reading everything once more instead of waiting for the rest. Where there is no
// such font system this does nothing.
class FontSetupWarmUp {
 public:
  FontSetupWarmUp();
  ~FontSetupWarmUp();  // waits for the reading to end

  // Waits for the reading to end.
  void Wait();
  FontSetupWarmUp(const FontSetupWarmUp&) = delete;
  FontSetupWarmUp& operator=(const FontSetupWarmUp&) = delete;

 private:
  std::thread reader_;
};
