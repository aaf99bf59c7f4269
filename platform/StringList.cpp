/*
 * Each mutator changes items_ and then calls Changed, which raises OnChange once. Clear on an
 * empty list and Assign from the list itself return before any change, so they raise no notice.
 */
#include "platform/StringList.h"

#include <utility>

void TStringList::Add(std::string_view item) {
  items_.Add(item);
  Changed();
}

void TStringList::Delete(int index) {
  items_.Delete(index);
  Changed();
}

void TStringList::Clear() {
  if (items_.Empty()) return;
  items_.Clear();
  Changed();
}

void TStringList::Assign(const TStringList& source) {
  if (&source == this) return;
  items_ = source.items_;
  Changed();
}

void TStringList::SetLines(text::LineList items) {
  items_ = std::move(items);
  Changed();
}

void TStringList::SetText(std::string_view text) {
  items_ = text::LineList(std::string(text));
  Changed();
}

void TStringList::Changed() {
  if (OnChange) OnChange(this);
}
