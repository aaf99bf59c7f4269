// How the bytes of a text file become the program's text (UTF-8): by the
// byte-order mark when there is one, as UTF-8 when the bytes are well-formed
// UTF-8 beyond ASCII (but for a last character cut short), and otherwise in the system's code page, whose
// conversion only the system can make and which the caller therefore gives.
#pragma once
#include <functional>
#include <string>
#include <string_view>

enum class TextFileEncoding {
  Utf8WithMark,       // EF BB BF
  Utf16LittleEndian,  // FF FE
  Utf16BigEndian,     // FE FF
  Utf8,               // no mark; well-formed UTF-8 with at least one byte above 127,
                      // the last character perhaps cut short
  Ascii,              // no mark; no byte above 127: the same text in every code page
  CodePage,           // anything else
};

// The text of a file ends at its first NUL character, so for the files
// without a mark only the bytes before the first NUL byte decide.
TextFileEncoding DetectTextEncoding(std::string_view bytes);

// Converts text in the system's code page to UTF-8.
using CodePageConverter = std::function<std::string(std::string_view)>;

// The file's text as well-formed UTF-8, without its mark and ending before
// its first NUL character (a NUL code unit in UTF-16). An ill-formed
// sequence after a UTF-8 mark, a last character cut short in UTF-8 without
// a mark and an unpaired surrogate in UTF-16 become one U+FFFD each; a last
// odd byte of UTF-16 is dropped. The bytes are
// taken over, so that text needing no conversion is not copied.
std::string DecodeTextFile(std::string bytes, const CodePageConverter& fromCodePage);
