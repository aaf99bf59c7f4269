// TTextFader: a windowless control that shows the entries of a string list
// one at a time and cross-fades from each to the next, on its own timer.
// The line sequencer decides what is shown and when; the control carries
// out its answers on FadeTimer and composes each frame from the sequence's
// state.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "app/version.h"
#include "fader/Background.h"
#include "fader/BitmapBlend.h"
#include "fader/FrameCache.h"
#include "fader/LineSequencer.h"
#include "platform/Controls.h"
#include "platform/Graphics.h"
#include "platform/StringList.h"
#include "platform/Timer.h"

// What a new control shows: it names the control and its version, every
// line ended by CR LF, so that an untouched Lines gives exactly this back.
inline constexpr char DefaultBannerText[] =
    "TTextFader\r\nVersion " GLIMMERLINE_VERSION "\r\nCross-fading lines of text\r\n";

class TTextFader : public TGraphicControl {
public:
  explicit TTextFader(TComponent* owner);
  ~TTextFader() override;

  // The sequence: what each of these means for the lines and their timing
  // is the sequencer's.
  bool Active() const { return sequencer_.Active(); }
  void SetActive(bool value) { Apply(sequencer_.SetActive(value, Loading())); }
  bool Paused() const { return sequencer_.Paused(); }
  void SetPaused(bool value) { Apply(sequencer_.SetPaused(value, Loading())); }
  int LineIndex() const { return sequencer_.LineIndex(); }
  void SetLineIndex(int value) { Apply(sequencer_.SetLineIndex(value)); }
  std::uint16_t LineDelay() const { return sequencer_.LineDelay(); }
  void SetLineDelay(std::uint16_t value) { Apply(sequencer_.SetLineDelay(value)); }
  std::uint16_t FadeDelay() const { return sequencer_.FadeDelay(); }
  void SetFadeDelay(std::uint16_t value) { Apply(sequencer_.SetFadeDelay(value)); }
  int PassCount() const { return sequencer_.PassCount(); }
  std::uint32_t LineChanges() const { return sequencer_.LineChanges(); }
  std::uint8_t Progress() const { return sequencer_.Progress(); }
  const std::string& CurrentText() const { return sequencer_.CurrentText(); }
  const std::string& PreviousText() const { return sequencer_.PreviousText(); }
  // Puts the control at a chosen frame of a transition, `progress` percent
  // of the way from `previous` to `current` (100: `current` alone), and
  // asks for its paint; a running sequence goes on from there.
  void ShowFrame(std::uint8_t progress, std::string previous, std::string current) {
    Apply(sequencer_.ShowFrame(progress, std::move(previous), std::move(current)));
  }

  // Plain fields, read at each tick. A line change moves LineStep entries
  // on: more than one when other controls show the entries in between.
  TProgressStep FadeStep = 4;
  TBorderWidth RepeatCount = 0;
  int LineStep = 1;
  // Called after every frame that a tick of FadeTimer has painted, before
  // OnComplete: controls that follow this one's sequence show theirs then.
  TNotifyEvent OnFrame;
  // Called each time a transition reaches 100 percent, as the last thing
  // the tick does: the handler may even free the control.
  TNotifyEvent OnComplete;

  // Shows a frame of a sequence that another control's timer drives (an
  // inactive control follows an active one): at once, as a tick shows its
  // own, so that only what the texts ink is painted again.
  void FollowFrame(std::uint8_t progress, std::string previous, std::string current);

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

protected:
  void Loaded() override;
  void Paint() override;
  // One tick of FadeTimer.
  void TimerTick(TObject* sender);

  // A change of how the control looks: what the frame cache holds no
  // longer does.
  void ColorChanged() override;
  void FontChanged() override;
  void BiDiModeChanged() override;
  void VisibleChanged() override;
  void BoundsChanged() override;
  // What the screen showed there is no longer known.
  void Exposed() override;

  // Drives the sequencer; owned by the control through component ownership.
  TTimer* FadeTimer = nullptr;

private:
  // One frame of the sequence, laid out: the current text, and during a
  // transition the previous one and how far it has come.
  struct FrameState {
    fader::LaidOutText current;
    std::optional<fader::LaidOutText> previous;
    std::uint8_t progress = 100;
    fader::Box Ink() const { return previous ? fader::Cover(current.ink, previous->ink) : current.ink; }
  };

  // Carries out what the sequencer asked for, in its order.
  void Apply(const fader::Answer& answer);
  // A change of one of the control's own visual properties.
  void LookChanged();

  FrameState StateNow();
  // Composes one frame off screen and puts it on the canvas in one copy.
  // A frame over a frame of this control known to be on screen there (a
  // tick's, say) composes and copies only the part that either frame inks;
  // every other paint does the whole control.
  void PaintFrame(const FrameState& state);
  // The part of the control this paint must cover, in the frame's colours.
  fader::Box PartToPaint(const FrameState& state, HWND window, const fader::FrameColours& colours) const;
  void PaintBackground(TCanvas& canvas);
  // A text picture: a text over the background of the part that either
  // text of a transition inks (the key's box), drawn at the first frame of
  // the transition and kept for the rest unless the background may change
  // unseen. The frame must hold the background in that part when the
  // picture does not hold the key already.
  void KeepTextPicture(TBitmap& picture, std::optional<fader::TextPictureKey>& holds,
                       const fader::TextPictureKey& key, const fader::LaidOutText& layout);
  // Whether the background may change between frames without the control
  // being told: what lies behind a transparent control, and a picture that
  // may be drawn on in place.
  bool BackgroundMayChangeUnseen() const;
  fader::FrameColours ColoursNow() const;

  // Gives the canvas the control's font. Called before the canvas's
  // context state is saved, so that the saved states record the font the
  // frame is drawn with and no font is replaced under them.
  HDC FontToCanvas(TCanvas& canvas);
  // Lays a text out, on a context of its own, or finds it laid out
  // already.
  fader::LaidOutText LayOutText(const std::string& text);
  // Draws a laid-out text with nothing outside its ink box, so that no
  // glyph can reach what a later frame does not paint again.
  void DrawLineText(TCanvas& canvas, const fader::LaidOutText& layout);

  void BackgroundChanged(TObject* sender);

  TStringList lines_;
  fader::LineSequencer sequencer_;
  TPicture background_;
  TAlignment alignment_ = TAlignment::taCenter;
  TBackgroundMode backgroundMode_ = TBackgroundMode::bmTiled;
  bool wordWrap_ = true;
  bool transparent_ = false;
  bool painting_ = false;
  fader::FrameCache cache_;
};
