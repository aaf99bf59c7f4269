/*
 * Checks the list's text form, the count of change notices, that Assign copies rather than shares,
 * and that Delete out of range throws.
 */
#include "platform/StringList.h"

#include <gtest/gtest.h>

namespace {

TEST(StringListTest, TextEndsEveryEntryWithCrLf) {
  TStringList list;
  list.SetText("a\nb");
  EXPECT_EQ(list.Text(), "a\r\nb\r\n");
  // Reading the text back gives two entries, not three, since the final CR LF adds no empty entry.
  list.SetText(list.Text());
  EXPECT_EQ(list.Count(), 2);
}

TEST(StringListTest, EveryChangeRaisesOneNotice) {
  TStringList list;
  int notices = 0;
  list.OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &list);
    ++notices;
  };
  list.SetText("a\nb\nc");
  list.Add("d");
  list.Delete(0);
  TStringList other;
  other.SetText("x");
  list.Assign(other);
  list.Clear();
  // Five notices come from SetText, Add, Delete, Assign and the first Clear; other.SetText
  // notifies only other, which has no handler.
  EXPECT_EQ(notices, 5);
  list.Clear();  // already empty: nothing changes
  EXPECT_EQ(notices, 5);
}

TEST(StringListTest, AssignCopiesAndNeverShares) {
  TStringList source;
  source.SetText("a\nb");
  TStringList copy;
  copy.Assign(source);
  source.Clear();
  EXPECT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy[1], "b");
}

TEST(StringListTest, DeleteOutOfRangeThrows) {
  TStringList list;
  EXPECT_THROW(list.Delete(0), std::out_of_range);
}

}  // namespace
