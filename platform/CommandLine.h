// The module's command line: the words it splits into, and the window
// handles that the system writes into them as decimal numbers.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Splits a command line into its words: every character with a code up to
// 32 separates, and double quotes group a stretch, blanks included, into one
// word and are dropped. A word that comes out empty ("") is no word. The
// first word is the program itself.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// A window handle written as a whole decimal number. Handles are 32 bits,
// so a signed and an unsigned writing of the same bits read the same;
// anything else (blanks, letters, a decimal point, too many digits) reads
// as nothing.
std::optional<std::uint32_t> HandleNumber(std::string_view text);

// The handle after the mode letter of an argument such as "/c:1234": the
// leading characters that are among `marks` are dropped and the rest is read
// as a handle; 0, the null handle, when it does not read.
std::uint32_t HandleAfterMarks(std::string_view argument, std::string_view marks);
