#pragma once
// The one rounding rule of the book: half away from zero, on whole counts, so that money,
// costs and the calculator round alike and never through floating point.

namespace lumeno {

// n / d rounded half away from zero; d is never 0. Wide, so that a cost times a quantity
// cannot overflow on the way.
constexpr __int128 divideRounded(__int128 n, __int128 d)
{
    const bool negative = (n < 0) != (d < 0);
    const __int128 an = n < 0 ? -n : n;
    const __int128 ad = d < 0 ? -d : d;
    const __int128 q = (an + ad / 2) / ad;
    return negative ? -q : q;
}

} // namespace lumeno
