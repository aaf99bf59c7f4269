// Small text helpers with the exact rules the module's inputs need.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Upper-cases the letters a to z only; every other byte stays as it is.
std::string UpperCaseAscii(std::string_view text);

// A whole decimal number of 32 bits: an optional sign, then digits, nothing
// else (no blanks, no hex). Empty text, a lone sign, any other character or
// a value out of range gives nothing.
std::optional<std::int32_t> StrToInt(std::string_view text);
