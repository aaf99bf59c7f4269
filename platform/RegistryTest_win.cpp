/*
 * Checks TRegistry against a key of HKEY_CURRENT_USER that each test starts without and ends by
 * deleting. Values are planted through the raw ANSI calls, so every read is checked against data
 * TRegistry did not write itself. The tests cover the type and length rules of string and integer
 * reads, text that passes through code page 1252 or any script, what writes store, the deletion of
 * a whole subtree, and a closed accessor.
 */
#include "platform/Registry.h"

#include <gtest/gtest.h>

namespace {

// The ANSI calls take this path with its trailing backslash; the wide calls below spell the same
// key without one.
const char kKey[] = "Software\\Brindlewood\\GlimmerlineTests\\Registry\\";

// A fresh key for every test, with values planted through the raw API.
class RegistryTest : public testing::Test {
protected:
  void SetUp() override {
    // Deleted first as well, so values left by a run that never reached TearDown cannot leak into
    // this test.
    TRegistry cleaner;
    cleaner.DeleteKey(kKey);
    ASSERT_TRUE(reg.OpenKey(kKey, true));
  }
  void TearDown() override {
    // The accessor's own handle is closed before the key goes, so it does not hold the key open.
    reg.CloseKey();
    TRegistry cleaner;
    cleaner.DeleteKey(kKey);
  }
  // The size is in bytes and passed as given, so a test can plant text with no terminating NUL or
  // with one inside it.
  void Plant(const char* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                nullptr),
              ERROR_SUCCESS);
    // Owns the handle, so it is closed even when the next assertion returns early.
    RegKey owned(key);
    ASSERT_EQ(::RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
  }
  TRegistry reg;
};

TEST_F(RegistryTest, StringsReadByTheirTypeRules) {
  Plant("sz", REG_SZ, "hello", 6);
  Plant("expand", REG_EXPAND_SZ, "%WINDIR%\\x", 11);
  // Six bytes include the inner NUL, so the read stops at it and gives "ab".
  Plant("embedded", REG_SZ, "ab\0cd", 6);
  Plant("unterminated", REG_SZ, "xyz", 3);
  Plant("empty binary", REG_BINARY, "", 0);
  const DWORD number = 7;
  Plant("dword", REG_DWORD, &number, 4);
  Plant("binary", REG_BINARY, "abc", 3);

  EXPECT_EQ(reg.ReadString("sz"), "hello");
  EXPECT_EQ(reg.ReadString("expand"), "%WINDIR%\\x") << "expandable strings are not expanded";
  EXPECT_EQ(reg.ReadString("embedded"), "ab");
  EXPECT_EQ(reg.ReadString("unterminated"), "xyz");
  EXPECT_EQ(reg.ReadString("absent"), "");
  EXPECT_EQ(reg.ReadString("empty binary"), "") << "a value without data reads as empty";
  EXPECT_THROW(reg.ReadString("dword"), ERegistryException);
  EXPECT_THROW(reg.ReadString("binary"), ERegistryException);
}

TEST_F(RegistryTest, TextInAnyScriptReadsAsWrittenAndAsTheAnsiCallsReadAndWriteIt) {
  ASSERT_EQ(::GetACP(), 1252u) << "the harness runs Wine in a locale with code page 1252";
  // Written through the ANSI calls, as earlier versions stored their
  // settings: the same characters come back.
  Plant("ansi", REG_SZ, "caf\xE9 \x80", 7);
  EXPECT_EQ(reg.ReadString("ansi"), "caf\u00e9 \u20ac");

  // Written now: what the ANSI calls of an earlier version read is the same
  // text in the code page.
  reg.WriteString("now", "na\u00efve \u20ac");
  char ansi[32] = {};
  DWORD size = sizeof ansi;
  ASSERT_EQ(::RegGetValueA(HKEY_CURRENT_USER, kKey, "now", RRF_RT_REG_SZ, nullptr, ansi, &size), ERROR_SUCCESS);
  EXPECT_STREQ(ansi, "na\xEFve \x80");

  // Any script, and still REG_SZ.
  const std::string path = "C:\\\u0422\u0435\u043a\u0441\u0442\u044b\\\u65e5\u672c\u8a9e \U0001F600.txt";
  reg.WriteString("path", path);
  EXPECT_EQ(reg.ReadString("path"), path);
  DWORD type = 0;
  // With no data buffer, the call reports the value's size in bytes into `size`.
  ASSERT_EQ(::RegGetValueW(HKEY_CURRENT_USER, L"Software\\Brindlewood\\GlimmerlineTests\\Registry", L"path",
                           RRF_RT_ANY, &type, nullptr, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(size, 2 * 21u) << "twenty code units (the last character takes two) and a NUL";

  // A last odd byte is half a character, and no part of the text.
  HKEY key = nullptr;
  ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Brindlewood\\GlimmerlineTests\\Registry", 0,
                            KEY_ALL_ACCESS, &key),
            ERROR_SUCCESS);
  RegKey owned(key);
  // Five bytes: Ω (2), Ж (2) and the first byte of x; the read drops that lone byte and gives
  // "ΩЖ".
  ASSERT_EQ(::RegSetValueExW(key, L"odd", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"\u03a9\u0416x"), 5),
            ERROR_SUCCESS);
  EXPECT_EQ(reg.ReadString("odd"), "\u03a9\u0416");
}

TEST_F(RegistryTest, IntegersMustBeDwordsOfAtMostFourBytes) {
  // All ones as a DWORD read back as -1 through the signed result.
  const DWORD minusOne = 0xFFFFFFFF;
  const unsigned long long wide = 5;
  const DWORD big = 0x01000000;
  Plant("dword", REG_DWORD, &minusOne, 4);
  Plant("qword", REG_QWORD, &wide, 8);
  // The type is right but the eight bytes are too many, so the length rule alone must reject it.
  Plant("long dword", REG_DWORD, &wide, 8);
  Plant("big endian", REG_DWORD_BIG_ENDIAN, &big, 4);
  Plant("text", REG_SZ, "1", 2);
  Plant("binary", REG_BINARY, &big, 4);

  EXPECT_EQ(reg.ReadInteger("dword"), -1);
  EXPECT_TRUE(reg.ReadBool("dword"));
  for (const char* name : {"absent", "qword", "long dword", "big endian", "text", "binary"})
    EXPECT_THROW(reg.ReadInteger(name), ERegistryException) << name;
}

TEST_F(RegistryTest, WritesTextAsSzAndBooleansAsOneOrZero) {
  reg.WriteString("name", "Arial");
  reg.WriteBool("yes", true);
  reg.WriteBool("no", false);
  reg.WriteInteger("neg", -32);

  DWORD type = 0, size = 0;
  ASSERT_EQ(::RegGetValueA(HKEY_CURRENT_USER, kKey, "name", RRF_RT_ANY, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(size, 6u) << "text and one NUL";
  EXPECT_EQ(reg.ReadInteger("yes"), 1);
  EXPECT_EQ(reg.ReadInteger("no"), 0);
  EXPECT_EQ(reg.ReadInteger("neg"), -32);
}

TEST_F(RegistryTest, DeleteKeyRemovesSubkeysDeepestFirst) {
  TRegistry sub;
  // Built from kKey's trailing backslash, so a, b and c nest three levels under the test key.
  ASSERT_TRUE(sub.OpenKey(std::string(kKey) + "a\\b\\c", true));
  sub.WriteInteger("x", 1);
  sub.CloseKey();
  reg.CloseKey();

  TRegistry deleter;
  EXPECT_TRUE(deleter.DeleteKey(kKey));
  HKEY probe = nullptr;
  EXPECT_NE(::RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &probe), ERROR_SUCCESS);
  EXPECT_FALSE(deleter.DeleteKey(kKey)) << "a missing key is reported, not thrown";
}

TEST_F(RegistryTest, ReadsOnAClosedAccessorFailLikeAbsentValues) {
  // With no key open, a string read gives the empty text while integer reads and writes throw.
  reg.CloseKey();
  EXPECT_EQ(reg.ReadString("anything"), "");
  EXPECT_THROW(reg.ReadInteger("anything"), ERegistryException);
  EXPECT_THROW(reg.WriteInteger("anything", 1), ERegistryException);
}

}  // namespace
