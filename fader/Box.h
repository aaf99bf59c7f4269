// Parts of a text area, by their columns and rows: what a frame paints,
// what a text may ink, what a picture holds. Plain arithmetic.
#pragma once
#include <algorithm>
#include <vector>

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

// The parts of `whole` that none of `holes` covers, as boxes that do not
// overlap: row bands between the holes' edges, each cut where holes cross
// it. What a window paints around its areas.
inline std::vector<Box> Outside(const Box& whole, const std::vector<Box>& holes) {
  std::vector<Box> inside;
  std::vector<int> edges{whole.rows.first, whole.rows.end};
  for (const Box& hole : holes) {
    const Box in = Overlap(hole, whole);
    if (in.Empty()) continue;
    inside.push_back(in);
    edges.push_back(in.rows.first);
    edges.push_back(in.rows.end);
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  std::vector<Box> parts;
  for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
    const Span band{edges[i], edges[i + 1]};
    if (band.Empty() || whole.columns.Empty()) continue;
    std::vector<Span> crossing;
    for (const Box& in : inside)
      if (in.rows.first <= band.first && in.rows.end >= band.end) crossing.push_back(in.columns);
    std::sort(crossing.begin(), crossing.end(), [](const Span& a, const Span& b) { return a.first < b.first; });
    int column = whole.columns.first;
    for (const Span& hole : crossing) {
      if (hole.first > column) parts.push_back({{column, hole.first}, band});
      column = std::max(column, hole.end);
    }
    if (column < whole.columns.end) parts.push_back({{column, whole.columns.end}, band});
  }
  return parts;
}

}  // namespace fader
