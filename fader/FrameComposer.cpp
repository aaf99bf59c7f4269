#include "fader/FrameComposer.h"

#include <algorithm>
#include <string>
#include <utility>

#include "fader/LineCut.h"
#include "fader/TextLayout.h"
#include "text/Graphemes.h"
#include "text/Unicode.h"

namespace fader {

Box FrameComposer::Paint(const FrameValue& value, FrameDevice& device, const AreaLook& look) {
  if (look.width <= 0 || look.height <= 0) return {};  // nothing to show, and no picture can be made
  const FrameState state = StateOf(value, device, look);
  // The frame at the area's size before anything is drawn into it. Views of
  // its pixels are taken only after the drawing, which a platform may
  // queue.
  device.Pixels(Layer::frame, look.width, look.height);
  const Box part = PartToPaint(state, look);
  if (part.Empty()) return {};  // the background before and after

  if (look.backgroundMayChangeUnseen) {
    // What was drawn over the background may not show it as it is now.
    cache_.oldTextHolds.reset();
    cache_.newTextHolds.reset();
  }
  const Box ink = state.Ink();
  if (!state.previous || ink.Empty()) {
    device.PaintBackground(part);
    if (!state.previous) device.DrawText(Layer::frame, *state.current, part, {});
  } else {
    // Every frame of a transition blends the same two pictures, the old
    // text and the new one over the background: they are drawn once, and
    // where they cover all of the part no background is painted either.
    const TextPictureKey oldKey{state.previous, ink, look.colours};
    const TextPictureKey newKey{state.current, ink, look.colours};
    if (cache_.oldTextHolds != oldKey || cache_.newTextHolds != newKey || Cover(ink, part) != ink)
      device.PaintBackground(part);
    KeepTextPicture(Layer::oldText, cache_.oldTextHolds, oldKey, device, look);
    KeepTextPicture(Layer::newText, cache_.newTextHolds, newKey, device, look);
    const int width = ink.columns.Length();
    const int height = ink.rows.Length();
    Blend(device.Pixels(Layer::frame, look.width, look.height).Part(ink),
          device.Pixels(Layer::newText, width, height),
          device.Pixels(Layer::oldText, width, height), 100u - state.progress);
  }
  if (look.screen) cache_.onScreen = ScreenFrame{look.screen, look.place, look.colours, ink};
  return part;
}

FrameComposer::FrameState FrameComposer::StateOf(const FrameValue& value, FrameDevice& device,
                                                 const AreaLook& look) {
  FrameState state{Moved(Placed(value.current, device, look), value.drift, device, look), nullptr, value.progress};
  if (!value.AtRest()) {
    std::optional<DriftPlace> before = value.drift;
    if (before) --before->change;
    state.previous = Moved(Placed(value.previous, device, look), before, device, look);
  }
  return state;
}

std::shared_ptr<const PlacedText> FrameComposer::Moved(std::shared_ptr<const PlacedText> placed,
                                                       const std::optional<DriftPlace>& drift, FrameDevice& device,
                                                       const AreaLook& look) {
  if (!drift) return placed;
  // What must stay inside the area is the text as measured; its ink
  // margins may reach past the area's edge as they do at rest.
  const TextBlock& block = *placed->block;
  const int left = TextLeft(block.across, block.width, look.width);
  const Box measured{{left, left + block.width}, {placed->rect.Top, placed->rect.Bottom}};
  const TPoint by = DriftOffset(*drift, measured, look.width, look.height);
  if (by == TPoint{}) return placed;
  for (const auto& moved : cache_.moved)
    if (moved->block == placed->block && moved->rect.Left == by.X && moved->rect.Top == placed->rect.Top + by.Y)
      return moved;
  auto moved = std::make_shared<PlacedText>();
  moved->text = placed->text;
  moved->block = placed->block;
  moved->rect = {by.X, placed->rect.Top + by.Y, look.width + by.X, placed->rect.Bottom + by.Y};
  moved->ink = InkBoxAt(left + by.X, block.width, moved->rect.Top, moved->rect.Bottom,
                        MarginsFor(device.Font().rowHeight), look.width, look.height);
  if (cache_.moved.size() == 2) cache_.moved.erase(cache_.moved.begin());
  cache_.moved.push_back(moved);
  return moved;
}

std::shared_ptr<const PlacedText> FrameComposer::Placed(std::string_view text, FrameDevice& device,
                                                        const AreaLook& look) {
  for (const auto& placed : cache_.layouts)
    if (placed->text == text) return placed;
  const FontSizes font = device.Font();
  // Laying out grows faster than the text (a line of a megabyte kept the
  // system's layout busy for more than half a minute), so a line longer
  // than the area could ever show is cut first: what it costs is bounded
  // by the area, and its end would never show anyway.
  const std::string shown =
      CutLine(text, ShowableCharacters(look.width, look.height, font.rowHeight, font.averageCharWidth));
  auto placed = std::make_shared<PlacedText>();
  placed->text = std::string(text);
  placed->block = device.LayOut(shown, look.width);
  int top = CentredTop(look.height, placed->block->height);
  if (placed->block->height > look.height) {
    // Taller than the area: it shows from its first row, and the last row
    // that shows whole ends in the cut mark where the text goes on.
    if (std::unique_ptr<TextBlock> fitted = FittedToRows(shown, device, look, placed->block->height))
      placed->block = std::move(fitted);
    top = 0;
  }
  const TextBlock& block = *placed->block;
  placed->rect = {0, top, look.width, top + block.height};
  placed->ink = InkBox(block.across, block.width, placed->rect.Top, placed->rect.Bottom,
                       MarginsFor(font.rowHeight), look.width, look.height);
  if (cache_.layouts.size() == 2) cache_.layouts.erase(cache_.layouts.begin());
  cache_.layouts.push_back(placed);
  return placed;
}

std::unique_ptr<TextBlock> FrameComposer::FittedToRows(std::string_view shown, FrameDevice& device,
                                                       const AreaLook& look, int tallHeight) {
  // The text before any mark the line cut left: the longest start of it,
  // in whole clusters, that is no taller than the area with the mark after
  // it. A start is laid out only to be measured, so as few as possible are:
  // the guesses go by the heights measured so far, every other one halving
  // what is left, which bounds them by twice the halvings alone.
  if (shown.ends_with(kCutMark)) shown.remove_suffix(kCutMark.size());
  std::size_t characters = 0;
  for (std::size_t at = 0; at < shown.size(); ++characters) at += unicode::NextUtf8Sequence(shown, at).length;
  const auto layOut = [&](std::size_t count) {
    std::string_view start = shown.substr(0, unicode::WholeClustersWithin(shown, count));
    // The mark goes on the row the text ends on, not on a row of its own.
    while (!start.empty() && (start.back() == ' ' || start.back() == '\t' || start.back() == '\r' ||
                              start.back() == '\n'))
      start.remove_suffix(1);
    return device.LayOut(std::string(start) + std::string(kCutMark), look.width);
  };
  std::unique_ptr<TextBlock> best = layOut(0);
  if (best->height > look.height) return nullptr;  // not even the mark fits: the text as it is
  std::size_t fits = 0;
  int fitsHeight = best->height;
  std::size_t tooTall = characters;
  int tooTallHeight = tallHeight;
  for (bool halve = false; tooTall - fits > 1; halve = !halve) {
    std::size_t guess = fits + (tooTall - fits) / 2;
    if (!halve) {
      const double share = static_cast<double>(look.height - fitsHeight) / (tooTallHeight - fitsHeight);
      guess = fits + static_cast<std::size_t>(share * static_cast<double>(tooTall - fits));
    }
    guess = std::clamp(guess, fits + 1, tooTall - 1);
    std::unique_ptr<TextBlock> tried = layOut(guess);
    if (tried->height <= look.height) {
      fits = guess;
      fitsHeight = tried->height;
      best = std::move(tried);
    } else {
      tooTall = guess;
      tooTallHeight = tried->height;
    }
  }
  return best;
}

Box FrameComposer::PartToPaint(const FrameState& state, const AreaLook& look) const {
  // A frame over the one before it, which is known to be on screen here in
  // the same colours over the same background: outside the part that
  // either of them inks, both show the background, so only that part
  // changes. Anything else paints the whole.
  const std::optional<ScreenFrame>& shown = cache_.onScreen;
  const bool follows = look.screen && shown && shown->screen == look.screen && shown->place == look.place &&
                       shown->colours == look.colours && !look.backgroundMayChangeUnseen;
  if (!follows) return {{0, look.width}, {0, look.height}};
  return Cover(shown->ink, state.Ink());
}

void FrameComposer::KeepTextPicture(Layer layer, std::optional<TextPictureKey>& holds,
                                    const TextPictureKey& key, FrameDevice& device, const AreaLook& look) {
  // Outside the part that either text inks, both pictures hold the same
  // background and the blend would give it back unchanged: a text picture
  // holds only that part.
  if (holds == key) return;
  holds.reset();
  const Box& box = key.box;
  const PixelRows pixels = device.Pixels(layer, box.columns.Length(), box.rows.Length());
  CopyPixels(pixels, device.Pixels(Layer::frame, look.width, look.height).Part(box));
  // The frame's pixel at the box's top-left corner is the picture's (0, 0).
  device.DrawText(layer, *key.text, box, {box.columns.first, box.rows.first});
  if (!look.backgroundMayChangeUnseen) holds = key;
}

}  // namespace fader
