#include "platform/Graphics.h"

#include <wincodec.h>
#include <wrl/client.h>

#include <climits>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "text/WideText.h"

COLORREF ColorToRGB(TColor color) {
  if (IsSystemColor(color)) return ::GetSysColor(color & 0xFF);
  return static_cast<COLORREF>(color) & 0xFFFFFF;
}

int ScreenPixelsPerInch() {
  WindowDC screen(nullptr);
  return ::GetDeviceCaps(screen.get(), LOGPIXELSY);
}

// ---- TFont ----

void TFont::Changed() {
  // Keep the old GDI font alive until every listener (a canvas that still
  // has it selected, say) has let it go, or taken it over.
  replaced_ = std::move(handle_);
  if (OnChange) OnChange(this);
  replaced_.reset();
}

void TFont::SetName(const std::string& name) {
  if (name == name_) return;
  name_ = name;
  Changed();
}

void TFont::SetHeight(int height) {
  if (height == height_) return;
  height_ = height;
  Changed();
}

int TFont::Size() const { return -::MulDiv(height_, 72, ScreenPixelsPerInch()); }

void TFont::SetSize(int points) { SetHeight(-::MulDiv(points, ScreenPixelsPerInch(), 72)); }

void TFont::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Changed();
}

void TFont::SetStyle(TFontStyles style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}

void TFont::SetCharset(BYTE charset) {
  if (charset == charset_) return;
  charset_ = charset;
  Changed();
}

bool TFont::SameAs(const TFont& other) const {
  return name_ == other.name_ && height_ == other.height_ && color_ == other.color_ &&
         style_ == other.style_ && charset_ == other.charset_;
}

void TFont::Assign(const TFont& source) {
  if (SameAs(source)) return;
  name_ = source.name_;
  height_ = source.height_;
  color_ = source.color_;
  style_ = source.style_;
  charset_ = source.charset_;
  Changed();
}

LOGFONTW TFont::LogFont() const {
  LOGFONTW lf{};
  lf.lfHeight = height_;
  lf.lfWeight = style_.Bold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = style_.Italic;
  lf.lfUnderline = style_.Underline;
  lf.lfStrikeOut = style_.StrikeOut;
  lf.lfCharSet = charset_;
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = DEFAULT_QUALITY;
  lf.lfPitchAndFamily = DEFAULT_PITCH;
  // A face name has at most LF_FACESIZE - 1 code units; the system knows
  // no longer ones.
  const std::wstring face = WideFromUtf8(name_);
  face.copy(lf.lfFaceName, LF_FACESIZE - 1);
  return lf;
}

void TFont::SetLogFont(const LOGFONTW& lf) {
  TFont chosen;
  chosen.name_ = Utf8FromWide(lf.lfFaceName);
  chosen.height_ = lf.lfHeight;
  chosen.color_ = color_;
  chosen.style_ = {lf.lfWeight >= FW_BOLD, lf.lfItalic != 0, lf.lfUnderline != 0, lf.lfStrikeOut != 0};
  chosen.charset_ = lf.lfCharSet;
  Assign(chosen);
}

HFONT TFont::Handle() const {
  if (!handle_) {
    LOGFONTW lf = LogFont();
    handle_.reset(::CreateFontIndirectW(&lf));
    if (!handle_) throw std::runtime_error("Cannot create the font " + name_);
  }
  return handle_.get();
}

// ---- TBrush ----

void TBrush::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  handle_.reset();
}

void TBrush::SetStyle(TBrushStyle style) {
  if (style == style_) return;
  style_ = style;
  handle_.reset();
}

HBRUSH TBrush::Handle() const {
  if (style_ == TBrushStyle::bsClear) return nullptr;
  const COLORREF color = ColorToRGB(color_);
  if (!handle_ || color != handleColor_) {
    handle_.reset(::CreateSolidBrush(color));
    if (!handle_) throw std::runtime_error("Cannot create a brush");
    handleColor_ = color;
  }
  return handle_.get();
}

// ---- TCanvas ----

TCanvas::~TCanvas() { Deselect(); }

void TCanvas::Deselect() {
  if (dc_ && fontSelected_) ::SelectObject(dc_, originalFont_);
  fontSelected_ = false;
}

void TCanvas::SetHandle(HDC dc) {
  Deselect();
  originalFont_ = nullptr;
  // The states saved while the canvas drew are its users' and are restored
  // by now.
  retiredFonts_.clear();
  dc_ = dc;
}

void TCanvas::FreeRetiredFonts() {
  if (retiredFonts_.empty()) return;
  // SaveDC gives the level of the state it saves: 1 when no other is saved.
  const int level = ::SaveDC(dc_);
  ::RestoreDC(dc_, -1);
  if (level == 1) retiredFonts_.clear();
}

HDC TCanvas::ColouredContext() {
  if (!dc_) CreateHandle();
  if (!dc_) throw std::runtime_error("Canvas does not allow drawing");
  const COLORREF color = ColorToRGB(font_.Color());
  if (::GetTextColor(dc_) != color) ::SetTextColor(dc_, color);
  return dc_;
}

HDC TCanvas::Handle() {
  ColouredContext();
  if (!font_.OnChange)
    font_.OnChange = [this](TObject*) {
      const bool selected = fontSelected_;
      Deselect();
      if (::Font replaced = font_.TakeReplaced(); selected && replaced) retiredFonts_.push_back(std::move(replaced));
    };
  // Selecting a font costs the system a lookup of the font every time,
  // even the one already selected (under Wine, a read of the X resource
  // files too): the canvas selects its font only when the context holds
  // another one, as after a restore of a state saved before it was there.
  HFONT font = font_.Handle();
  if (!fontSelected_ || ::GetCurrentObject(dc_, OBJ_FONT) != font) {
    HGDIOBJ previous = ::SelectObject(dc_, font);
    // The context's own font, from the first selection after binding: a
    // restore may select one of ours again, which must not be taken for it.
    if (!originalFont_) originalFont_ = previous;
    fontSelected_ = true;
  }
  FreeRetiredFonts();
  return dc_;
}

void TCanvas::FillRect(const TRect& rect) {
  HBRUSH brush = brush_.Handle();
  if (!brush) return;
  const RECT r = ToRECT(rect);
  ::FillRect(Handle(), &r, brush);
}

void TCanvas::Draw(int x, int y, const TGraphic& graphic) {
  if (graphic.Empty()) return;
  graphic.Draw(*this, Bounds(x, y, graphic.Width(), graphic.Height()));
}

void TCanvas::StretchDraw(const TRect& rect, const TGraphic& graphic) {
  if (graphic.Empty()) return;
  graphic.Draw(*this, rect);
}

void TCanvas::CopyRect(const TRect& rect, TCanvas& source, const TRect& sourceRect) {
  // A copy draws no text: neither context needs the font, only the text
  // colour that a monochrome picture takes on its way.
  HDC target = ColouredContext();
  HDC from = source.ColouredContext();
  if (rect.Width() == sourceRect.Width() && rect.Height() == sourceRect.Height()) {
    ::BitBlt(target, rect.Left, rect.Top, rect.Width(), rect.Height(), from, sourceRect.Left, sourceRect.Top,
             SRCCOPY);
    return;
  }
  const int oldMode = ::SetStretchBltMode(target, COLORONCOLOR);
  ::StretchBlt(target, rect.Left, rect.Top, rect.Width(), rect.Height(), from, sourceRect.Left, sourceRect.Top,
               sourceRect.Width(), sourceRect.Height(), SRCCOPY);
  ::SetStretchBltMode(target, oldMode);
}

// ---- TBitmap ----

// The canvas of a bitmap: a memory context with the bitmap selected, made
// when first drawn on and given up whenever the bitmap is replaced.
class TBitmap::BitmapCanvas : public TCanvas {
public:
  explicit BitmapCanvas(const TBitmap& owner) : owner_(owner) {}
  ~BitmapCanvas() override { FreeContext(); }
  void FreeContext() {
    SetHandle(nullptr);
    selection_.reset();
    dc_.reset();
  }

protected:
  void CreateHandle() override {
    if (!owner_.Handle()) return;
    dc_.reset(::CreateCompatibleDC(nullptr));
    if (!dc_) throw std::runtime_error("Cannot create a bitmap context");
    selection_ = std::make_unique<SelectGuard>(dc_.get(), owner_.Handle());
    SetHandle(dc_.get());
  }

private:
  const TBitmap& owner_;
  MemoryDC dc_;
  std::unique_ptr<SelectGuard> selection_;
};

namespace {

int BitsOf(TPixelFormat format) {
  switch (format) {
    case TPixelFormat::pf24bit: return 24;
    case TPixelFormat::pf32bit: return 32;
    default: throw std::invalid_argument("Unsupported pixel format for a new bitmap");
  }
}

TPixelFormat FormatOf(int bits) {
  switch (bits) {
    case 1: return TPixelFormat::pf1bit;
    case 4: return TPixelFormat::pf4bit;
    case 8: return TPixelFormat::pf8bit;
    case 24: return TPixelFormat::pf24bit;
    case 32: return TPixelFormat::pf32bit;
    default: return TPixelFormat::pfCustom;
  }
}

HBITMAP NewDib(int width, int height, int bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down: row 0 first in memory
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = static_cast<WORD>(bits);
  info.bmiHeader.biCompression = BI_RGB;
  void* bits_out = nullptr;
  HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits_out, nullptr, 0);
  if (!bitmap) throw std::runtime_error("Cannot create a bitmap");
  return bitmap;
}

}  // namespace

TBitmap::TBitmap() : canvas_(std::make_unique<BitmapCanvas>(*this)) {}

TBitmap::~TBitmap() { canvas_->FreeContext(); }

void TBitmap::Changing() { canvas_->FreeContext(); }

// Takes a top-down DIB section made by NewDib. (The system does not tell a
// DIB section's row order back reliably, so every bitmap is made ours.)
void TBitmap::Adopt(HBITMAP bitmap) {
  Changing();
  bitmap_.reset(bitmap);
  bits_ = nullptr;
  width_ = height_ = stride_ = 0;
  if (bitmap) {
    DIBSECTION dib{};
    if (::GetObjectA(bitmap, sizeof dib, &dib) != sizeof dib) {
      bitmap_.reset();
      throw std::runtime_error("Not a device-independent bitmap");
    }
    width_ = dib.dsBm.bmWidth;
    height_ = dib.dsBm.bmHeight;
    stride_ = dib.dsBm.bmWidthBytes;
    bits_ = static_cast<std::uint8_t*>(dib.dsBm.bmBits);
    format_ = FormatOf(dib.dsBm.bmBitsPixel);
  }
  Changed();
}

namespace {

// A top-down DIB section of our own with the same size, depth and colours
// as any bitmap (a loaded one, say), rows copied exactly. The source must
// not be selected into a context.
HBITMAP TopDownCopy(HBITMAP source) {
  BITMAP size{};
  if (!::GetObjectA(source, sizeof size, &size)) throw std::runtime_error("Not a bitmap");
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
  } info{};
  info.header.biSize = sizeof info.header;
  info.header.biWidth = size.bmWidth;
  info.header.biHeight = size.bmHeight;
  info.header.biPlanes = 1;
  info.header.biBitCount = size.bmBitsPixel;
  MemoryDC dc(::CreateCompatibleDC(nullptr));
  auto* header = reinterpret_cast<BITMAPINFO*>(&info);
  // Without a buffer, GetDIBits fills in the colour table of a palette bitmap.
  if (size.bmBitsPixel <= 8) ::GetDIBits(dc.get(), source, 0, 0, nullptr, header, DIB_RGB_COLORS);
  info.header.biHeight = -size.bmHeight;  // top-down: row 0 first in memory
  info.header.biCompression = BI_RGB;
  info.header.biSizeImage = 0;
  void* bits = nullptr;
  Bitmap copy(::CreateDIBSection(nullptr, header, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!copy) throw std::runtime_error("Cannot create a bitmap");
  if (::GetDIBits(dc.get(), source, 0, static_cast<UINT>(size.bmHeight), bits, header, DIB_RGB_COLORS) !=
      size.bmHeight)
    throw std::runtime_error("Cannot copy a bitmap");
  return copy.release();
}

}  // namespace

void TBitmap::AdoptCopyOf(HBITMAP source) {
  Bitmap owned(source);
  Adopt(TopDownCopy(source));
}

void TBitmap::SetSize(int width, int height) {
  if (width == width_ && height == height_) return;
  if (width <= 0 || height <= 0) {
    TPixelFormat keep = format_;
    Adopt(nullptr);
    format_ = keep;
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    return;
  }
  TPixelFormat format = format_ == TPixelFormat::pf24bit ? format_ : TPixelFormat::pf32bit;
  Adopt(NewDib(width, height, BitsOf(format)));
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
  if (format == format_) return;
  if (!bitmap_) {
    BitsOf(format);
    format_ = format;
    return;
  }
  Bitmap converted(NewDib(width_, height_, BitsOf(format)));
  {
    MemoryDC dc(::CreateCompatibleDC(nullptr));
    SelectGuard select(dc.get(), converted.get());
    ::BitBlt(dc.get(), 0, 0, width_, height_, Canvas().Handle(), 0, 0, SRCCOPY);
  }
  Adopt(converted.release());
}

std::uint8_t* TBitmap::ScanLine(int row) {
  if (!bits_ || row < 0 || row >= height_) throw std::out_of_range("Scan line index out of range");
  ::GdiFlush();
  return bits_ + static_cast<std::ptrdiff_t>(row) * stride_;
}

const std::uint8_t* TBitmap::ScanLine(int row) const {
  return const_cast<TBitmap*>(this)->ScanLine(row);
}

TCanvas& TBitmap::Canvas() { return *canvas_; }

void TBitmap::Assign(const TBitmap& source) {
  if (&source == this) return;
  if (!source.bitmap_) {
    Adopt(nullptr);
    format_ = source.format_;
    width_ = source.width_;
    height_ = source.height_;
    return;
  }
  ::GdiFlush();
  if (bitmap_ && width_ == source.width_ && height_ == source.height_ && format_ == source.format_ &&
      (format_ == TPixelFormat::pf24bit || format_ == TPixelFormat::pf32bit)) {
    for (int y = 0; y < height_; ++y)
      std::memcpy(ScanLine(y), source.ScanLine(y), static_cast<std::size_t>(stride_));
    Changed();
    return;
  }
  // GetDIBits wants the bitmap out of every context.
  source.canvas_->FreeContext();
  Adopt(TopDownCopy(source.Handle()));
}

std::unique_ptr<TGraphic> TBitmap::Clone() const {
  auto copy = std::make_unique<TBitmap>();
  copy->Assign(*this);
  return copy;
}

void TBitmap::Draw(TCanvas& canvas, const TRect& rect) const {
  if (Empty()) return;
  canvas.CopyRect(rect, *canvas_, {0, 0, width_, height_});
}

void TBitmap::LoadFromResourceName(HINSTANCE module, const char* name) {
  HANDLE image = ::LoadImageA(module, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
  if (!image) throw std::runtime_error("Bitmap resource not found");
  AdoptCopyOf(static_cast<HBITMAP>(image));
}

void TBitmap::LoadFromFile(const std::string& fileName) {
  HANDLE image = ::LoadImageW(nullptr, WideFromUtf8(fileName).c_str(), IMAGE_BITMAP, 0, 0,
                              LR_LOADFROMFILE | LR_CREATEDIBSECTION);
  if (!image) throw std::runtime_error("Cannot load the bitmap " + fileName);
  AdoptCopyOf(static_cast<HBITMAP>(image));
}

namespace {

// COM on this thread for as long as it lives, given back only if it was
// taken here.
class ComApartment {
public:
  ComApartment() : result_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  ~ComApartment() {
    if (SUCCEEDED(result_)) ::CoUninitialize();
  }

private:
  HRESULT result_;
};

}  // namespace

void TBitmap::LoadFromImageFile(const std::string& fileName) {
  const std::string failure = "Cannot load the picture " + fileName;
  auto check = [&failure](HRESULT result) {
    if (FAILED(result)) throw std::runtime_error(failure);
  };
  using Microsoft::WRL::ComPtr;
  const std::wstring wideName = WideFromUtf8(fileName);

  ComApartment com;
  ComPtr<IWICImagingFactory> factory;
  check(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&factory)));
  ComPtr<IWICBitmapDecoder> decoder;
  check(factory->CreateDecoderFromFilename(wideName.c_str(), nullptr, GENERIC_READ,
                                           WICDecodeMetadataCacheOnDemand, &decoder));
  ComPtr<IWICBitmapFrameDecode> frame;
  check(decoder->GetFrame(0, &frame));
  ComPtr<IWICFormatConverter> converter;
  check(factory->CreateFormatConverter(&converter));
  check(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone, nullptr, 0.0,
                              WICBitmapPaletteTypeCustom));
  UINT width = 0;
  UINT height = 0;
  check(converter->GetSize(&width, &height));
  if (width == 0 || height == 0 || width > INT_MAX / 4 || height > UINT_MAX / (width * 4))
    throw std::runtime_error(failure);
  Bitmap dib(NewDib(static_cast<int>(width), static_cast<int>(height), 32));
  DIBSECTION section{};
  if (::GetObjectA(dib.get(), sizeof section, &section) != sizeof section) throw std::runtime_error(failure);
  check(converter->CopyPixels(nullptr, width * 4, width * 4 * height, static_cast<BYTE*>(section.dsBm.bmBits)));
  Adopt(dib.release());
}

// ---- TPicture ----

void TPicture::Hold(std::unique_ptr<TGraphic> graphic) {
  graphic_ = std::move(graphic);
  if (graphic_) graphic_->OnChange = [this](TObject*) { Changed(); };
  Changed();
}

void TPicture::SetGraphic(const TGraphic* graphic) {
  Hold(graphic ? graphic->Clone() : nullptr);
}

void TPicture::Assign(const TPicture* source) {
  if (source == this) return;
  SetGraphic(source ? source->Graphic() : nullptr);
}

TBitmap& TPicture::Bitmap() {
  if (auto* bitmap = dynamic_cast<TBitmap*>(graphic_.get())) return *bitmap;
  Hold(std::make_unique<TBitmap>());
  return static_cast<TBitmap&>(*graphic_);
}

void TPicture::LoadFromFile(const std::string& fileName) {
  auto bitmap = std::make_unique<TBitmap>();
  try {
    bitmap->LoadFromFile(fileName);
  } catch (const std::runtime_error&) {
    bitmap->LoadFromImageFile(fileName);
  }
  Hold(std::move(bitmap));
}
