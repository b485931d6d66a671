// The longest common subsequence of two sequences by Myers' O((n+m)D)
// algorithm (E. Myers, "An O(ND) Difference Algorithm and Its Variations",
// 1986), with a bound on the edits D it explores.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace zor_json::internal {

// Fills `matches` with the index pairs (i, j) of a longest common
// subsequence of a[0..n) and b[0..m), in increasing order, where
// `equal(i, j)` says whether a[i] equals b[j]; false (and `matches` empty)
// when more than `mostEdits` insertions and removals are needed. Memory
// grows with the square of the edits, time with (n + m) times the edits.
template <typename Equal>
bool AlignSequences(size_t n, size_t m, Equal equal, size_t mostEdits,
                    std::vector<std::pair<size_t, size_t>>& matches) {
  matches.clear();
  const int64_t limit = static_cast<int64_t>(std::min(n + m, mostEdits));
  const int64_t offset = limit + 1;
  std::vector<int64_t> v(static_cast<size_t>(2 * limit + 3), 0);
  // trace holds v[-d..d] after each round d, at d*d.
  std::vector<int64_t> trace;
  const int64_t sn = static_cast<int64_t>(n), sm = static_cast<int64_t>(m);
  int64_t rounds = -1;
  for (int64_t d = 0; d <= limit && rounds < 0; ++d) {
    for (int64_t k = -d; k <= d; k += 2) {
      int64_t x =
          (k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1])) ? v[offset + k + 1] : v[offset + k - 1] + 1;
      int64_t y = x - k;
      while (x < sn && y < sm && equal(static_cast<size_t>(x), static_cast<size_t>(y))) ++x, ++y;
      v[offset + k] = x;
      if (x >= sn && y >= sm) rounds = d;
    }
    trace.insert(trace.end(), v.begin() + (offset - d), v.begin() + (offset + d + 1));
  }
  if (rounds < 0) return false;
  auto at = [&](int64_t d, int64_t k) { return trace[static_cast<size_t>(d * d + k + d)]; };
  // Back from the end: each round's snake gives matches, last first.
  int64_t x = sn, y = sm;
  for (int64_t d = rounds; d >= 0; --d) {
    int64_t startX = 0, startY = 0, prevX = 0, prevY = 0;
    if (d > 0) {
      const int64_t k = x - y;
      const bool down = k == -d || (k != d && at(d - 1, k - 1) < at(d - 1, k + 1));
      const int64_t prevK = down ? k + 1 : k - 1;
      prevX = at(d - 1, prevK);
      prevY = prevX - prevK;
      startX = down ? prevX : prevX + 1;
      startY = down ? prevY + 1 : prevY;
    }
    while (x > startX && y > startY) {
      --x, --y;
      matches.emplace_back(static_cast<size_t>(x), static_cast<size_t>(y));
    }
    x = prevX;
    y = prevY;
  }
  std::reverse(matches.begin(), matches.end());
  return true;
}

}  // namespace zor_json::internal
