// The background step of a fader's frame: the picture over the colour fill,
// laid out by the background mode.
#pragma once
#include "fader/BackgroundMode.h"
#include "platform/Graphics.h"

namespace fader {

// Draws the picture into `rect` as `mode` says; nothing for a picture
// without a graphic or with an empty one.
void DrawBackgroundPicture(TCanvas& canvas, const TRect& rect, const TPicture& picture, TBackgroundMode mode);

}  // namespace fader

// Draws `graphic` at its own size side by side over `rect`, starting at its
// top-left corner, clipped to it, partly visible last tiles included. The
// cost is one fill of the rectangle whatever the tile's size. The context's
// state is put back on every path. A graphic without size draws nothing.
void TileGraphic(TCanvas& canvas, TRect rect, const TGraphic* graphic);
