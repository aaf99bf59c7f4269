#include "fader/FrameComposer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fader/CrossFade.h"
#include "fader/LineCut.h"

namespace fader {
namespace {

constexpr FrameColours kColours{0x203040, 0xF0E0D0};

// A front-end on plain memory: a text is a block of 8 x 10 pixel cells, one
// per character, a row per line, inked solid in the text colour; the
// background is the fill colour. It notes every call.
class MemoryDevice : public FrameDevice {
public:
  struct Call {
    Layer layer;
    Box clip;
    std::string text;
  };

  FontSizes Font() override { return {10, 8}; }

  // A layout that knows its text.
  struct Block : TextBlock {
    std::string text;
  };

  std::unique_ptr<TextBlock> LayOut(std::string_view text, int width) override {
    laidOut.emplace_back(text);
    auto block = std::make_unique<Block>();
    block->text = text;
    int rows = 1;
    int column = 0;
    for (char c : text) {
      if (c == '\n') {
        ++rows;
        column = 0;
      } else {
        block->width = std::max(block->width, std::min(width, 8 * ++column));
      }
    }
    block->height = text.empty() ? 0 : 10 * rows;
    return block;
  }

  PixelRows Pixels(Layer layer, int width, int height) override {
    Buffer& b = buffers[layer];
    if (b.width != width || b.height != height) b = {width, height, std::vector<std::uint8_t>(4u * width * height)};
    return {b.bytes.data(), width, height, 4 * static_cast<std::ptrdiff_t>(width), 4};
  }

  void PaintBackground(const Box& part) override {
    ++backgrounds;
    Fill(Layer::frame, part, {}, colours.fill);
  }

  void DrawText(Layer layer, const PlacedText& text, const Box& clip, TPoint origin) override {
    drawn.push_back({layer, clip, static_cast<const Block&>(*text.block).text});
    const int left = text.rect.Left + (text.rect.Right - text.rect.Left - text.block->width) / 2;
    const Box glyphs{{left, left + text.block->width}, {text.rect.Top, text.rect.Bottom}};
    Fill(layer, Overlap(Overlap(glyphs, clip), text.ink), origin, colours.text);
  }

  // The frame's colour values, row by row.
  std::vector<std::uint32_t> Frame() const {
    const Buffer& b = buffers.at(Layer::frame);
    std::vector<std::uint32_t> pixels(b.bytes.size() / 4);
    std::copy_n(reinterpret_cast<const std::uint32_t*>(b.bytes.data()), pixels.size(), pixels.data());
    return pixels;
  }
  int DrawnInto(Layer layer) const {
    return static_cast<int>(std::count_if(drawn.begin(), drawn.end(), [&](const Call& c) { return c.layer == layer; }));
  }

  FrameColours colours = kColours;
  std::vector<std::string> laidOut;
  std::vector<Call> drawn;
  int backgrounds = 0;

private:
  struct Buffer {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;
  };
  void Fill(Layer layer, const Box& box, TPoint origin, std::uint32_t colour) {
    Buffer& b = buffers[layer];
    for (int y = box.rows.first; y < box.rows.end; ++y)
      for (int x = box.columns.first; x < box.columns.end; ++x)
        reinterpret_cast<std::uint32_t*>(b.bytes.data())[(y - origin.Y) * b.width + (x - origin.X)] = colour;
  }
  std::map<Layer, Buffer> buffers;
};

const int kScreen = 0;  // stands for a window

AreaLook Look(const void* screen = &kScreen) { return {120, 60, kColours, false, screen, Bounds(30, 40, 120, 60)}; }

// The frame of `text` alone, composed afresh.
std::vector<std::uint32_t> Resting(const std::string& text) {
  FrameComposer composer;
  MemoryDevice device;
  composer.Paint({"", text, 100}, device, Look(nullptr));
  return device.Frame();
}

TEST(FrameComposerTest, EveryFrameOfATransitionIsTheExactBlendOfTheRestingFrames) {
  const std::vector<std::uint32_t> older = Resting("Old");
  const std::vector<std::uint32_t> newer = Resting("The new\nline");
  ASSERT_NE(older, newer);
  FrameComposer composer;
  MemoryDevice device;
  for (unsigned progress : {0u, 1u, 30u, 99u, 100u}) {
    composer.Paint({"Old", "The new\nline", static_cast<std::uint8_t>(progress)}, device, Look());
    std::vector<std::uint32_t> expected(newer.size());
    CrossFadeBytesReference(reinterpret_cast<std::uint8_t*>(expected.data()),
                            reinterpret_cast<const std::uint8_t*>(newer.data()),
                            reinterpret_cast<const std::uint8_t*>(older.data()), expected.size() * 4, 100 - progress);
    EXPECT_EQ(device.Frame(), expected) << progress << " %";
  }
  EXPECT_EQ(device.laidOut, (std::vector<std::string>{"The new\nline", "Old"})) << "each text laid out once";
}

TEST(FrameComposerTest, AFrameOverTheLastOneChangesOnlyWhatEitherInks) {
  FrameComposer composer;
  MemoryDevice device;
  const Box whole{{0, 120}, {0, 60}};
  EXPECT_EQ(composer.Paint({"", "Wide line of text", 100}, device, Look()), whole)
      << "the first frame: nothing on screen is known";
  const Box part = composer.Paint({"Wide line of text", "Hi", 40}, device, Look());
  EXPECT_FALSE(part.Empty());
  EXPECT_LT(part.rows.Length(), 60) << "the rows no text reaches are left as they are";

  // Anything that makes what the screen shows unknown changes the whole.
  const struct {
    const char* name;
    AreaLook look;
  } changes[] = {
      {"other colours", {120, 60, {1, 2}, false, &kScreen, Bounds(30, 40, 120, 60)}},
      {"another place", {120, 60, kColours, false, &kScreen, Bounds(31, 40, 120, 60)}},
      {"another screen", {120, 60, kColours, false, &device, Bounds(30, 40, 120, 60)}},
      {"a background that may change unseen", {120, 60, kColours, true, &kScreen, Bounds(30, 40, 120, 60)}},
  };
  for (const auto& c : changes) {
    composer.Paint({"Wide line of text", "Hi", 40}, device, Look());
    EXPECT_EQ(composer.Paint({"Wide line of text", "Hi", 50}, device, c.look), whole) << c.name;
  }
  composer.Paint({"Wide line of text", "Hi", 40}, device, Look());
  composer.Exposed();
  EXPECT_EQ(composer.Paint({"Wide line of text", "Hi", 50}, device, Look()), whole) << "exposed";
  composer.Paint({"Wide line of text", "Hi", 60}, device, Look(nullptr));
  EXPECT_EQ(composer.Paint({"Wide line of text", "Hi", 70}, device, Look(nullptr)), whole)
      << "a frame into a picture is no frame on screen";
}

// The front-end presents only the box a frame returns: every pixel the
// frame changed must lie in it, through rest, fades, a text gone and back.
TEST(FrameComposerTest, TheBoxAFrameReturnsHoldsEveryPixelItChanged) {
  FrameComposer composer;
  MemoryDevice device;
  const FrameValue frames[] = {
      {"", "Wide line of text", 100}, {"Wide line of text", "Hi", 0},  {"Wide line of text", "Hi", 30},
      {"Wide line of text", "Hi", 70}, {"", "Hi", 100},                {"Hi", "Two\nrows", 50},
      {"", "Two\nrows", 100},         {"Two\nrows", "", 50},            {"", "", 100},
      {"", "", 100},                   {"", "A", 100},
  };
  std::vector<std::uint32_t> before;
  for (const FrameValue& frame : frames) {
    const Box changed = composer.Paint(frame, device, Look());
    const std::vector<std::uint32_t> after = device.Frame();
    for (int y = 0; y < 60 && !before.empty(); ++y)
      for (int x = 0; x < 120; ++x)
        if (before[y * 120 + x] != after[y * 120 + x]) {
          ASSERT_FALSE(Overlap(changed, {{x, x + 1}, {y, y + 1}}).Empty())
              << "(" << x << ", " << y << ") of '" << frame.previous << "' to '" << frame.current << "' at "
              << int{frame.progress};
        }
    before = after;
  }
  composer.Paint({"", "", 100}, device, Look());
  EXPECT_TRUE(composer.Paint({"", "", 100}, device, Look()).Empty()) << "the background before and after";
}

TEST(FrameComposerTest, TheTextPicturesAreDrawnOnceATransitionUnlessTheBackgroundMayChange) {
  FrameComposer composer;
  MemoryDevice device;
  for (int progress = 0; progress < 100; progress += 10) composer.Paint({"One", "Two", static_cast<std::uint8_t>(progress)}, device, Look());
  EXPECT_EQ(device.DrawnInto(Layer::oldText), 1);
  EXPECT_EQ(device.DrawnInto(Layer::newText), 1);
  EXPECT_EQ(device.DrawnInto(Layer::frame), 0) << "the frames blend the pictures";
  EXPECT_EQ(device.backgrounds, 1) << "once, under the pictures";

  // Other texts, the next transition: drawn once more each.
  for (int progress = 0; progress < 100; progress += 10) composer.Paint({"Two", "Three", static_cast<std::uint8_t>(progress)}, device, Look());
  EXPECT_EQ(device.DrawnInto(Layer::oldText), 2);
  EXPECT_EQ(device.DrawnInto(Layer::newText), 2);

  // Over a background that may change unseen, nothing over it is kept.
  AreaLook changing = Look();
  changing.backgroundMayChangeUnseen = true;
  for (int progress = 0; progress < 30; progress += 10) composer.Paint({"Two", "Three", static_cast<std::uint8_t>(progress)}, device, changing);
  EXPECT_EQ(device.DrawnInto(Layer::oldText), 5);
  EXPECT_EQ(device.DrawnInto(Layer::newText), 5);

  // A new look lays the texts out again.
  const std::size_t layouts = device.laidOut.size();
  composer.Forget();
  composer.Paint({"Two", "Three", 50}, device, Look());
  EXPECT_EQ(device.laidOut.size(), layouts + 2);
}

TEST(FrameComposerTest, ALineLongerThanTheAreaCouldShowIsCutBeforeItIsLaidOut) {
  FrameComposer composer;
  MemoryDevice device;
  const std::size_t limit = ShowableCharacters(120, 60, 10, 8);
  composer.Paint({"", std::string(limit, 'x'), 100}, device, Look());
  composer.Paint({"", std::string(10 * limit, 'y'), 100}, device, Look());
  ASSERT_EQ(device.laidOut.size(), 2u);
  EXPECT_EQ(device.laidOut[0], std::string(limit, 'x')) << "a line that fits stays whole";
  EXPECT_EQ(device.laidOut[1], std::string(limit - 1, 'y') + std::string(kCutMark));
}

// The area holds six rows of the memory device's text.
TEST(FrameComposerTest, ATextTallerThanTheAreaShowsFromItsFirstRowEndingInTheCutMark) {
  FrameComposer composer;
  MemoryDevice device;
  composer.Paint({"", "0\n1\n2\n3\n4\n5\n6\n7\n8\n9", 100}, device, Look());
  EXPECT_EQ(device.drawn.back().text, "0\n1\n2\n3\n4\n5" + std::string(kCutMark));
  const std::vector<std::uint32_t> frame = device.Frame();
  EXPECT_EQ(frame[56], kColours.text) << "the first row at the top of the area";
  EXPECT_EQ(frame[59 * 120 + 56], kColours.text) << "the last row at its bottom";

  // Rows that end the visible start without text: the mark stays on the
  // last row that holds any.
  composer.Paint({"", "a\nb\nc\nd\ne\n\n\n\n\nz", 100}, device, Look());
  EXPECT_EQ(device.drawn.back().text, "a\nb\nc\nd\ne" + std::string(kCutMark));

  // A long text is measured a few times, not once a row.
  std::string rows;
  for (int i = 0; i < 2000; ++i) rows += std::to_string(i % 10) + "\n";
  const std::size_t before = device.laidOut.size();
  composer.Paint({"", rows, 100}, device, Look());
  EXPECT_LE(device.laidOut.size() - before, 2u + 2 * 12) << "bounded by twice the halvings";
  EXPECT_EQ(device.drawn.back().text, "0\n1\n2\n3\n4\n5" + std::string(kCutMark));

  // A text that fits is laid out as it is, centred.
  composer.Paint({"", "0\n1\n2\n3\n4\n5", 100}, device, Look());
  EXPECT_EQ(device.drawn.back().text, "0\n1\n2\n3\n4\n5");
}

// A drifting text: every step repaints exactly the box the text inked
// before and inks now (nothing changes outside it), moves the text by no
// more than a pixel along each side, and keeps it whole inside the area; a
// line change cross-fades to a new place. Without drift the same frames
// never move the text.
TEST(FrameComposerTest, ADriftingTextRepaintsOnlyTheBoxItLeavesAndEnters) {
  const auto inkOf = [](const std::vector<std::uint32_t>& frame) {
    Box ink;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 120; ++x)
        if (frame[y * 120 + x] == kColours.text) ink = Cover(ink, {{x, x + 1}, {y, y + 1}});
    return ink;
  };
  for (const bool drifting : {false, true}) {
    FrameComposer composer;
    MemoryDevice device;
    const auto frame = [&](std::uint64_t change, std::uint64_t step, std::uint8_t progress) {
      FrameValue value{"Drift", "Drift", progress};
      if (drifting) value.drift = DriftPlace{1, change, step};
      return value;
    };
    composer.Paint(frame(1, 0, 100), device, Look());
    std::vector<std::uint32_t> before = device.Frame();
    const Box first = inkOf(before);
    ASSERT_EQ(first.columns.Length(), 40) << "five cells of the text";
    std::set<int> lefts{first.columns.first};
    for (std::uint64_t step = 1; step < 30; ++step) {
      const Box changed = composer.Paint(frame(1, step, 100), device, Look());
      const std::vector<std::uint32_t> after = device.Frame();
      const Box was = inkOf(before);
      const Box is = inkOf(after);
      ASSERT_EQ(is.columns.Length(), 40) << "never cut";
      ASSERT_EQ(is.rows.Length(), 10) << "never cut";
      EXPECT_LE(std::abs(is.columns.first - was.columns.first), 1) << "step " << step;
      EXPECT_LE(std::abs(is.rows.first - was.rows.first), 1) << "step " << step;
      lefts.insert(is.columns.first);
      EXPECT_TRUE(Overlap(changed, Cover(was, is)) == Cover(was, is)) << "step " << step;
      for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x) {
          if (before[y * 120 + x] != after[y * 120 + x]) {
            ASSERT_FALSE(Overlap(changed, {{x, x + 1}, {y, y + 1}}).Empty()) << "(" << x << ", " << y << ")";
          }
        }
      // No more than the two ink boxes, widened by the font's margins.
      EXPECT_LE(changed.columns.Length(), Cover(was, is).columns.Length() + 2 * MarginsFor(10).columns);
      EXPECT_LE(changed.rows.Length(), Cover(was, is).rows.Length() + 2 * MarginsFor(10).rows);
      before = after;
    }
    EXPECT_EQ(lefts.size() > 1, drifting);
    // The next line change fades to its own place.
    composer.Paint(frame(2, 29, 50), device, Look());
    composer.Paint(frame(2, 29, 100), device, Look());
    const Box changedTo = inkOf(device.Frame());
    EXPECT_EQ(changedTo != inkOf(before), drifting);
  }
}

TEST(FrameComposerTest, AnAreaWithoutPixelsShowsNothing) {
  FrameComposer composer;
  MemoryDevice device;
  EXPECT_TRUE(
      composer.Paint({"", "text", 100}, device, {0, 60, kColours, false, &kScreen, Bounds(0, 0, 0, 60)}).Empty());
  EXPECT_TRUE(
      composer.Paint({"", "text", 100}, device, {120, 0, kColours, false, &kScreen, Bounds(0, 0, 120, 0)}).Empty());
  EXPECT_TRUE(device.laidOut.empty());
}

}  // namespace
}  // namespace fader
