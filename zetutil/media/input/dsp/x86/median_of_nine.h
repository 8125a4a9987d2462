// The median of a 3 x 3 neighbourhood by minimum and maximum alone, so that
// the same network runs on single bytes and on registers of bytes. Each
// column is sorted; the median of all nine is then the median of the
// largest low, the median middle and the smallest high.
#pragma once

namespace zet {

template <typename Ops>
struct ColumnOfThree {
  typename Ops::Value top, middle, bottom;
};

template <typename Ops>
struct SortedThree {
  typename Ops::Value low, middle, high;
};

template <typename Ops>
SortedThree<Ops> sortThree(typename Ops::Value a, typename Ops::Value b, typename Ops::Value c) {
  const auto low = Ops::min(a, b), high = Ops::max(a, b);
  return {Ops::min(low, c), Ops::max(low, Ops::min(high, c)), Ops::max(high, c)};
}

template <typename Ops>
typename Ops::Value medianOfNine(ColumnOfThree<Ops> left, ColumnOfThree<Ops> centre, ColumnOfThree<Ops> right) {
  const SortedThree<Ops> l = sortThree<Ops>(left.top, left.middle, left.bottom);
  const SortedThree<Ops> c = sortThree<Ops>(centre.top, centre.middle, centre.bottom);
  const SortedThree<Ops> r = sortThree<Ops>(right.top, right.middle, right.bottom);
  const auto low = Ops::max(Ops::max(l.low, c.low), r.low);
  const auto middle = sortThree<Ops>(l.middle, c.middle, r.middle).middle;
  const auto high = Ops::min(Ops::min(l.high, c.high), r.high);
  return sortThree<Ops>(low, middle, high).middle;
}

}  // namespace zet
