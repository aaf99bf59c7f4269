// Parts of a text area, by their columns and rows: what a frame paints,
// what a text may ink, what a picture holds. Plain arithmetic.
#pragma once
#include <algorithm>

namespace fader {

// Pixels first to end - 1 along one side of an area; none when
// end <= first.
struct Span {
  int first = 0;
  int end = 0;
  bool Empty() const { return end <= first; }
  int Length() const { return Empty() ? 0 : end - first; }
  friend bool operator==(const Span&, const Span&) = default;
};

// A part of an area, by its columns and rows; nothing when either is
// empty.
struct Box {
  Span columns;
  Span rows;
  bool Empty() const { return columns.Empty() || rows.Empty(); }
  friend bool operator==(const Box&, const Box&) = default;
};

// The smallest box that holds both; an empty box adds nothing.
inline Box Cover(const Box& a, const Box& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return {{std::min(a.columns.first, b.columns.first), std::max(a.columns.end, b.columns.end)},
          {std::min(a.rows.first, b.rows.first), std::max(a.rows.end, b.rows.end)}};
}

// The part that lies in both; an empty box (all zero) when they do not
// overlap or either is empty.
inline Box Overlap(const Box& a, const Box& b) {
  const Box both{{std::max(a.columns.first, b.columns.first), std::min(a.columns.end, b.columns.end)},
                 {std::max(a.rows.first, b.rows.first), std::min(a.rows.end, b.rows.end)}};
  return both.Empty() ? Box{} : both;
}

}  // namespace fader
