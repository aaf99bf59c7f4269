// TTextFader: a windowless control that shows the entries of a string list
// one at a time and cross-fades from each to the next, on its own timer.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/version.h"
#include "fader/LineSequencer.h"
#include "fader/TextLayout.h"
#include "platform/Controls.h"
#include "platform/Graphics.h"
#include "platform/StringList.h"
#include "platform/Timer.h"

// How the Background picture is laid out over the colour fill.
enum class TBackgroundMode : std::uint8_t { bmNone, bmTiled, bmStretched, bmCentered };

// What a new control shows: it names the control and its version, every
// line ended by CR LF, so that an untouched Lines gives exactly this back.
inline constexpr char DefaultBannerText[] =
    "TTextFader\r\nVersion " GLIMMERLINE_VERSION "\r\nCross-fading lines of text\r\n";

class TTextFader : public TGraphicControl, private fader::SequencerView, public fader::LineSequencer {
public:
  explicit TTextFader(TComponent* owner);
  ~TTextFader() override;

  // Active, LineIndex, LineDelay, FadeDelay, FadeStep, RepeatCount,
  // OnComplete, PassCount, Progress, CurrentText and PreviousText come from
  // the line sequencer.

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment value);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool value);
  TBackgroundMode BackgroundMode() const { return backgroundMode_; }
  void SetBackgroundMode(TBackgroundMode value);

  // The control's own picture; setting one copies it.
  TPicture& Background() { return background_; }
  void SetBackground(const TPicture& value);

  // The control's own list; setting one copies its entries. Every change
  // keeps LineIndex within the list.
  TStringList& Lines() { return lines_; }
  const TStringList& Lines() const { return lines_; }
  void SetLines(const TStringList& value);
  // Whether a form definition must hold Lines: only when they differ from
  // the banner (an empty list does).
  bool LinesStored() const;

  // Set while a frame is being painted.
  bool Painting() const { return painting_; }

  // A deferred repaint of the whole control: what the screen holds there is
  // no longer known.
  void Invalidate() override;

protected:
  void Loaded() override;
  void Paint() override;
  // Composes one frame off screen and puts it on the canvas in one copy.
  // A timer tick that follows a frame of this control known to be on
  // screen there composes and copies only the part that either frame inks;
  // every other paint does the whole control.
  void PaintFrame();

  // Drives the sequencer; owned by the control through component ownership.
  TTimer* FadeTimer = nullptr;

private:
  class FadeTimerSeam final : public fader::SequencerTimer {
  public:
    explicit FadeTimerSeam(TTextFader& control) : control_(control) {}
    bool Enabled() const override { return control_.FadeTimer->Enabled(); }
    void SetEnabled(bool enabled) override { control_.FadeTimer->SetEnabled(enabled); }
    unsigned Interval() const override { return control_.FadeTimer->Interval(); }
    void SetInterval(unsigned milliseconds) override { control_.FadeTimer->SetInterval(milliseconds); }

  private:
    TTextFader& control_;
  };

  // What the last frame copied to a window left there: the window, the
  // control's place in it, and the part where that frame may differ from
  // the background (outside it, it shows the background exactly).
  struct ScreenFrame {
    HWND window;
    TRect bounds;
    fader::Box ink;
  };

  // What the old-text picture holds: a text over the background in the
  // given part of the control.
  struct OldTextPicture {
    std::string text;
    fader::Box box;
    friend bool operator==(const OldTextPicture&, const OldTextPicture&) = default;
  };

  // A text laid out: the wide text that is drawn, its DrawTextW flags and
  // layout rectangle, and the part of the control that its glyphs may ink.
  struct LaidOutText {
    std::wstring text;
    UINT flags;
    RECT rect;
    fader::Box ink;
  };

  void RepaintNow() override;
  void InvalidateView() override { Invalidate(); }
  bool BeingLoaded() const override { return Loading(); }

  void BackgroundChanged(TObject* sender);
  void PaintBackground(TCanvas& canvas);
  // Paints into a canvas of the control's size what the parent shows at the
  // control's place without it: the parent's erased background and own
  // painting, then the visible graphic controls below this one that reach
  // into its rectangle, lowest first.
  void DrawParentBackground(TCanvas& canvas);
  HDC PrepareTextCanvas(TCanvas& canvas);
  // Lays a text out, on a context of its own, or finds it laid out
  // already: every frame of a transition shows the same two texts.
  LaidOutText LayOut(const std::string& text);
  // Draws a laid-out text with nothing outside its ink box, so that no
  // glyph can reach what a later frame does not paint again.
  void DrawLineText(TCanvas& canvas, const LaidOutText& layout);

  TStringList lines_;
  TPicture background_;
  FadeTimerSeam timerSeam_;
  TAlignment alignment_ = TAlignment::taCenter;
  TBackgroundMode backgroundMode_ = TBackgroundMode::bmTiled;
  bool wordWrap_ = true;
  bool transparent_ = false;
  bool painting_ = false;
  // Set while a timer tick repaints the control.
  bool tickRepaint_ = false;
  std::optional<ScreenFrame> onScreen_;
  // The frame (the control's size) and the old-text picture (only the rows
  // the two texts ink) live from frame to frame and are made again only
  // when their size changes: a fresh bitmap's first fill costs far more
  // than the rest of a frame.
  TBitmap frame_;
  TBitmap oldText_;
  std::optional<OldTextPicture> oldTextShows_;
  // A pixel whose context lays the texts out, and the last two texts laid
  // out; anything that changes a layout invalidates the control.
  TBitmap measure_;
  std::vector<std::pair<std::string, LaidOutText>> layouts_;
};

// Draws `graphic` at its own size side by side over `rect`, starting at its
// top-left corner, clipped to it, partly visible last tiles included. The
// cost is one fill of the rectangle whatever the tile's size. The context's
// state is put back on every path. A graphic without size draws nothing.
void TileGraphic(TCanvas& canvas, TRect rect, const TGraphic* graphic);

// Blends `source` into `destination` in place, the source weighted
// `sourceWeight` percent: every channel becomes
// ((100 - sourceWeight) x destination + sourceWeight x source) div 100.
// The source may be smaller, a piece of the destination: it is blended into
// the destination's pixels with its top-left corner at `at`, and must lie
// within the destination (std::invalid_argument otherwise). Both are brought
// to the destination's 24 or 32-bit format (32 for any other).
void CrossFadeBitmaps(TBitmap& destination, TBitmap& source, std::uint8_t sourceWeight, TPoint at = {});
