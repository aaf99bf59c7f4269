// The fader keeps of a line as many characters as would fill every row of
// the control at a quarter of the font's average character width. Laid out
// as the fader lays lines out, that many of the narrowest characters of the
// font, with spaces to break at, never fit: a line that fits is never cut.
#include "fader/LineCut.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "fader/TextArea.h"
#include "fader/TextLayout.h"
#include "platform/Graphics.h"

namespace {

TEST(ShowableCharactersTest, AsManyOfTheFontsNarrowestCharactersAsTheLimitNeverFit) {
  struct Case {
    const char* face;
    int points;
    int width, height;
  };
  const Case cases[] = {
      {"Liberation Sans", 8, 942, 686},   {"Liberation Sans", 14, 942, 686}, {"Liberation Sans", 28, 942, 686},
      {"Liberation Serif", 8, 942, 686},  {"Liberation Serif", 28, 300, 100}, {"Liberation Mono", 14, 942, 686},
      {"Liberation Sans", 72, 300, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.face << " " << c.points << " points, " << c.width << " x " << c.height);
    TBitmap measure;
    measure.SetSize(1, 1);
    measure.Canvas().Font().SetName(c.face);
    measure.Canvas().Font().SetSize(c.points);
    HDC dc = measure.Canvas().Handle();
    TEXTMETRICW metrics{};
    ASSERT_TRUE(::GetTextMetricsW(dc, &metrics));
    const std::size_t limit = fader::ShowableCharacters(c.width, c.height, metrics.tmHeight, metrics.tmAveCharWidth);
    // The narrowest printable character of the font, ASCII's space included.
    wchar_t narrowest = L' ';
    INT narrowestWidth = 0;
    ::GetCharWidth32W(dc, L' ', L' ', &narrowestWidth);
    for (wchar_t ch = L'!'; ch <= L'~'; ++ch) {
      INT width = 0;
      if (::GetCharWidth32W(dc, ch, ch, &width) && width > 0 && width < narrowestWidth) {
        narrowest = ch;
        narrowestWidth = width;
      }
    }
    std::wstring text;
    while (text.size() < limit) text += text.size() % 2 ? L' ' : narrowest;
    RECT r{0, 0, c.width, 0};
    const UINT flags =
        DrawTextFormat(fader::LineTextSetting(TAlignment::taCenter, true, TBiDiMode::bdLeftToRight, false)) |
        DT_CALCRECT;
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, flags);
    EXPECT_GT(r.bottom, c.height) << limit << " characters, '" << static_cast<char>(narrowest) << "' "
                                  << narrowestWidth << " pixels wide";
  }
}

}  // namespace
