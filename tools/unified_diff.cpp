#include "tools/unified_diff.h"

#include <algorithm>

namespace tools {

namespace {

enum class Op { same, removed, added };

struct Edit {
  Op op;
  size_t a, b;  // line index in before / after (the one that applies to the op)
};

bool same_line(const TextLines& x, size_t i, const TextLines& y, size_t j) {
  // A line that gains or loses its break differs, as diff sees it.
  return x.lines[i] == y.lines[j] && x.breaks[i].empty() == y.breaks[j].empty();
}

std::vector<Edit> edits(const TextLines& a, const TextLines& b) {
  const size_t n = a.lines.size(), m = b.lines.size();
  std::vector<Edit> out;
  auto change = [&](size_t i0, size_t i1, size_t j0, size_t j1) {
    for (size_t i = i0; i < i1; ++i) out.push_back({Op::removed, i, j0});
    for (size_t j = j0; j < j1; ++j) out.push_back({Op::added, i1, j});
  };
  if (n == m) {
    for (size_t i = 0; i < n;) {
      if (same_line(a, i, b, i)) {
        out.push_back({Op::same, i, i});
        ++i;
        continue;
      }
      size_t end = i;
      while (end < n && !same_line(a, end, b, end)) ++end;
      change(i, end, i, end);
      i = end;
    }
    return out;
  }
  size_t head = 0;
  while (head < n && head < m && same_line(a, head, b, head)) ++head;
  size_t tail = 0;
  while (tail < n - head && tail < m - head && same_line(a, n - 1 - tail, b, m - 1 - tail)) ++tail;
  for (size_t i = 0; i < head; ++i) out.push_back({Op::same, i, i});
  change(head, n - tail, head, m - tail);
  for (size_t t = tail; t > 0; --t) out.push_back({Op::same, n - t, m - t});
  return out;
}

std::string range(size_t start, size_t count) {
  // Unified diff counts lines from 1; an empty range names the line before it.
  size_t first = count == 0 ? start : start + 1;
  return std::to_string(first) + (count == 1 ? "" : "," + std::to_string(count));
}

}  // namespace

std::string unified_diff(const std::string& name, const TextLines& before, const TextLines& after,
                         const std::vector<std::string>& shown_before, const std::vector<std::string>& shown_after,
                         int context) {
  const std::vector<Edit> e = edits(before, after);
  const size_t ctx = size_t(std::max(0, context));
  std::string out;
  size_t k = 0;
  while (k < e.size()) {
    while (k < e.size() && e[k].op == Op::same) ++k;
    if (k == e.size()) break;
    // A hunk: from `ctx` lines before this change to `ctx` lines after the last change that
    // lies within 2 * ctx unchanged lines of the one before it.
    size_t start = k >= ctx ? k - ctx : 0, end = k;
    for (size_t gap = 0; end < e.size(); ++end) {
      gap = e[end].op == Op::same ? gap + 1 : 0;
      if (gap > 2 * ctx) break;
    }
    // Trim the trailing unchanged lines down to the context.
    size_t last_change = end;
    while (last_change > start && e[last_change - 1].op == Op::same) --last_change;
    end = std::min(e.size(), last_change + ctx);

    const size_t a_start = e[start].a, b_start = e[start].b;
    size_t a_count = 0, b_count = 0;
    for (size_t i = start; i < end; ++i) {
      if (e[i].op != Op::added) ++a_count;
      if (e[i].op != Op::removed) ++b_count;
    }
    if (out.empty()) out += "--- a/" + name + "\n+++ b/" + name + "\n";
    out += "@@ -" + range(a_start, a_count) + " +" + range(b_start, b_count) + " @@\n";
    for (size_t i = start; i < end; ++i) {
      const Edit& d = e[i];
      const bool from_before = d.op != Op::added;
      const size_t line = from_before ? d.a : d.b;
      const TextLines& t = from_before ? before : after;
      const std::vector<std::string>& shown = from_before ? shown_before : shown_after;
      out += d.op == Op::same ? ' ' : d.op == Op::removed ? '-' : '+';
      out += line < shown.size() ? shown[line] : t.lines[line];
      out += '\n';
      if (t.breaks[line].empty()) out += "\\ No newline at end of file\n";
    }
    k = end;
  }
  return out;
}

}  // namespace tools
