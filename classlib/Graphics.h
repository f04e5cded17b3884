// Colours, fonts and design-time geometry shared by the window classes.
#pragma once

#include <string>

// Design units are pixels at the form description's PixelsPerInch; backends scale them.
struct TBounds {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
};

enum class TColor { clBtnFace, clWindowText };

struct TFont {
  std::string Name;
  int Height = 0;  // negative: character height in design pixels
  TColor Color = TColor::clWindowText;
  bool Bold = false;
  bool Italic = false;
};
