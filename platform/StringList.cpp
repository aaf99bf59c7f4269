#include "platform/StringList.h"

#include <stdexcept>
#include <utility>

void TStringList::Add(std::string item) {
  items_.push_back(std::move(item));
  Changed();
}

void TStringList::Delete(int index) {
  if (index < 0 || index >= Count()) throw std::out_of_range("TStringList::Delete: index out of range");
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
  Changed();
}

void TStringList::Clear() {
  if (items_.empty()) return;
  items_.clear();
  Changed();
}

void TStringList::Assign(const TStringList& source) {
  if (&source == this) return;
  items_ = source.items_;
  Changed();
}

void TStringList::SetStrings(std::vector<std::string> items) {
  items_ = std::move(items);
  Changed();
}

std::string TStringList::Text() const {
  std::size_t size = 0;
  for (const auto& item : items_) size += item.size() + 2;
  std::string text;
  text.reserve(size);
  for (const auto& item : items_) {
    text += item;
    text += "\r\n";
  }
  return text;
}

void TStringList::SetText(std::string_view text) {
  items_ = SplitLines(text);
  Changed();
}

void TStringList::Changed() {
  if (OnChange) OnChange(this);
}
