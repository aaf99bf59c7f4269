// TTextArea: a windowless control that shows one frame of a cross-fade, two
// texts over its background and how far the fade between them has come. The
// frame core decides each frame; this control draws it with GDI. A
// TTextFader is an area with lines and a timer of its own; further areas
// show a text fader's frames on other monitors.
#pragma once
#include <memory>

#include "fader/Background.h"
#include "fader/FrameComposer.h"
#include "fader/FrameValue.h"
#include "fader/TextLayout.h"
#include "platform/Controls.h"
#include "platform/Graphics.h"

// The DrawTextW format flags of a text set so.
UINT DrawTextFormat(const fader::TextSetting& setting);

class TTextArea : public TGraphicControl {
public:
  explicit TTextArea(TComponent* owner);
  ~TTextArea() override;

  // The frame the area shows now.
  virtual fader::FrameValue FrameNow() const = 0;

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

  // Set while a frame is being painted.
  bool Painting() const { return painting_; }

protected:
  void Paint() override;

  // A change of how the control looks: what the frame core keeps no longer
  // holds.
  void ColorChanged() override;
  void FontChanged() override;
  void BiDiModeChanged() override;
  void VisibleChanged() override;
  void BoundsChanged() override;
  // What the screen showed there is no longer known.
  void Exposed() override;

private:
  // Measures and draws with GDI and holds the frame's bitmaps, which
  // Paint copies to the control's canvas.
  class GdiDevice;

  // A change of one of the control's own visual properties.
  void LookChanged();
  void BackgroundChanged(TObject* sender);
  fader::AreaLook LookNow();
  // Whether the background may change between frames without the control
  // being told: what lies behind a transparent control, and a picture that
  // may be drawn on in place.
  bool BackgroundMayChangeUnseen() const;
  // The background of the whole control on `canvas`, within its clip.
  void PaintBackground(TCanvas& canvas);

  TPicture background_;
  TAlignment alignment_ = TAlignment::taCenter;
  TBackgroundMode backgroundMode_ = TBackgroundMode::bmTiled;
  bool wordWrap_ = true;
  bool transparent_ = false;
  bool painting_ = false;
  fader::FrameComposer frames_;
  std::unique_ptr<GdiDevice> device_;
};
