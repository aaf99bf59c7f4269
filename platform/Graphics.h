// Fonts, brushes, canvases, bitmaps and pictures over GDI: what controls and
// forms draw with. Objects own their GDI handles and make them on demand.
#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Classes.h"
#include "platform/Handles.h"
#include "values/Types.h"

// A colour value as GDI takes it: system colours are looked up.
COLORREF ColorToRGB(TColor color);

// A rectangle as the system's calls take it.
inline RECT ToRECT(const TRect& r) { return {r.Left, r.Top, r.Right, r.Bottom}; }

// Pixels per logical inch of the screen (96 at 100 %).
int ScreenPixelsPerInch();

struct TFontStyles {
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  friend bool operator==(const TFontStyles&, const TFontStyles&) = default;
};

class TFont : public TObject {
public:
  TFont() = default;

  // The face name, in any script.
  const std::string& Name() const { return name_; }
  void SetName(const std::string& name);
  // Negative: the character height in pixels; positive: the cell height.
  int Height() const { return height_; }
  void SetHeight(int height);
  // Points at the screen's resolution.
  int Size() const;
  void SetSize(int points);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles style);
  BYTE Charset() const { return charset_; }
  void SetCharset(BYTE charset);

  // Copies every attribute; raises one change notice when anything differs.
  void Assign(const TFont& source);
  bool SameAs(const TFont& other) const;

  // The GDI font, made on first use after a change.
  HFONT Handle() const;
  // Within OnChange: the GDI font the change replaces, for a listener that
  // must keep it alive a while longer. Otherwise it is deleted when the
  // notice is over.
  Font TakeReplaced() { return std::move(replaced_); }
  LOGFONTW LogFont() const;
  void SetLogFont(const LOGFONTW& lf);

  TNotifyEvent OnChange;

private:
  void Changed();
  std::string name_ = "MS Sans Serif";
  int height_ = -11;
  TColor color_ = clWindowText;
  TFontStyles style_;
  BYTE charset_ = DEFAULT_CHARSET;
  mutable Font handle_;
  Font replaced_;
};

enum class TBrushStyle { bsSolid, bsClear };

class TBrush : public TObject {
public:
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TBrushStyle Style() const { return style_; }
  void SetStyle(TBrushStyle style);
  // Null for bsClear. The brush has the colour's value now: a system
  // colour that the user's theme changed gets a new brush.
  HBRUSH Handle() const;

private:
  TColor color_ = clWhite;
  TBrushStyle style_ = TBrushStyle::bsSolid;
  mutable Brush handle_;
  mutable COLORREF handleColor_ = 0;
};

class TGraphic;

// Drawing surface over a device context it borrows. Handle() selects the
// canvas's font and brush into the context and sets its text colour; the
// context's own objects go back when the canvas lets the context go. A font
// the canvas stops using while the context has saved states may be
// recorded in them as selected: it stays alive until no state is saved any
// more, so that a restore neither selects a deleted font nor leaves one
// that can never be deleted.
class TCanvas : public TObject {
public:
  TCanvas() = default;
  ~TCanvas() override;

  HDC Handle();
  bool HandleAllocated() const { return dc_ != nullptr; }
  // The context the canvas is bound to now, if any, touching nothing.
  HDC BoundHandle() const { return dc_; }
  // Binds the canvas to a context that someone else owns, or to none.
  void SetHandle(HDC dc);

  TFont& Font() { return font_; }
  TBrush& Brush() { return brush_; }

  void FillRect(const TRect& rect);
  // A graphic at its own size with its top-left corner at (x, y); nothing
  // for an empty graphic.
  void Draw(int x, int y, const TGraphic& graphic);
  // A graphic scaled to fill rect exactly, without smoothing.
  void StretchDraw(const TRect& rect, const TGraphic& graphic);
  // The pixels of `sourceRect` in another canvas onto `rect`, one for one,
  // or scaled without smoothing when the two differ in size.
  void CopyRect(const TRect& rect, TCanvas& source, const TRect& sourceRect);

protected:
  // Called when a context is needed and none is bound.
  virtual void CreateHandle() {}

private:
  // The context with the canvas's text colour, its font not selected.
  HDC ColouredContext();
  void Deselect();
  void FreeRetiredFonts();
  HDC dc_ = nullptr;
  HGDIOBJ originalFont_ = nullptr;
  bool fontSelected_ = false;
  HGDIOBJ originalBrush_ = nullptr;
  TFont font_;
  TBrush brush_;
  std::vector<::Font> retiredFonts_;
};

class TGraphic : public TObject {
public:
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual bool Empty() const = 0;
  // Draws the graphic scaled into rect of the canvas.
  virtual void Draw(TCanvas& canvas, const TRect& rect) const = 0;
  virtual std::unique_ptr<TGraphic> Clone() const = 0;
  TNotifyEvent OnChange;

protected:
  void Changed() {
    if (OnChange) OnChange(this);
  }
};

enum class TPixelFormat { pfCustom, pf1bit, pf4bit, pf8bit, pf24bit, pf32bit };

// A device-independent bitmap whose rows lie top to bottom in memory, each
// starting on a 4-byte boundary: row y starts at ScanLine(y).
class TBitmap : public TGraphic {
public:
  TBitmap();
  ~TBitmap() override;

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  bool Empty() const override { return width_ == 0 || height_ == 0; }
  void Draw(TCanvas& canvas, const TRect& rect) const override;
  std::unique_ptr<TGraphic> Clone() const override;

  // Changing the size keeps nothing of the old picture.
  void SetSize(int width, int height);
  void SetWidth(int width) { SetSize(width, height_); }
  void SetHeight(int height) { SetSize(width_, height); }

  TPixelFormat PixelFormat() const { return format_; }
  // Converts the picture to pf24bit or pf32bit, keeping what it shows.
  void SetPixelFormat(TPixelFormat format);

  std::uint8_t* ScanLine(int row);
  const std::uint8_t* ScanLine(int row) const;
  int BytesPerRow() const { return stride_; }

  // A canvas drawing into this bitmap.
  TCanvas& Canvas();
  // Makes this bitmap an exact copy of another one.
  void Assign(const TBitmap& source);

  void LoadFromResourceName(HINSTANCE module, const char* name);
  // Throws std::runtime_error when the file is not a readable bitmap.
  void LoadFromFile(const std::string& fileName);
  // Decodes any picture file the system's imaging component reads (PNG,
  // JPEG, GIF, TIFF, BMP, ...) into a 32-bit bitmap; transparency is
  // dropped. Throws std::runtime_error when it cannot.
  void LoadFromImageFile(const std::string& fileName);

  HBITMAP Handle() const { return bitmap_.get(); }

private:
  class BitmapCanvas;
  void Adopt(HBITMAP bitmap);
  void AdoptCopyOf(HBITMAP source);
  void Changing();
  int width_ = 0;
  int height_ = 0;
  int stride_ = 0;
  TPixelFormat format_ = TPixelFormat::pf32bit;
  Bitmap bitmap_;
  std::uint8_t* bits_ = nullptr;
  std::unique_ptr<BitmapCanvas> canvas_;
};

// Holds at most one graphic. Assigning copies the other picture's graphic.
class TPicture : public TObject {
public:
  const TGraphic* Graphic() const { return graphic_.get(); }
  void SetGraphic(const TGraphic* graphic);  // copies it
  void Assign(const TPicture* source);
  int Width() const { return graphic_ ? graphic_->Width() : 0; }
  int Height() const { return graphic_ ? graphic_->Height() : 0; }
  // The held graphic as a bitmap, made empty when the picture holds none.
  TBitmap& Bitmap();
  // Windows bitmaps, and whatever else the system's imaging component
  // reads. Throws std::runtime_error when the file is not a readable
  // picture; the picture is then unchanged.
  void LoadFromFile(const std::string& fileName);

  TNotifyEvent OnChange;

private:
  void Hold(std::unique_ptr<TGraphic> graphic);
  void Changed() {
    if (OnChange) OnChange(this);
  }
  std::unique_ptr<TGraphic> graphic_;
};
