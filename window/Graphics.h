// Colours, fonts and geometry shared by the window classes.
#pragma once

#include <string>

// Design units are pixels at the form description's PixelsPerInch; backends scale them.
struct TBounds {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
};

// Where a box of the given size lies centred in an area; both in the same units.
inline TBounds CenteredIn(const TBounds& area, int width, int height) {
  return {area.Left + (area.Width - width) / 2, area.Top + (area.Height - height) / 2, width,
          height};
}

enum class TColor { clBtnFace, clWindowText };

struct TFont {
  std::string Name;
  int Height = 0;                       // negative: character height in design pixels
  TColor Color = TColor::clWindowText;  // the style is always plain
};
