// A rank as the screens write it: 0 is "C", then "B", "A", "S" and 4 is "SS".
#pragma once

inline constexpr int kHighestRank = 4;

// The letters of a rank from 0 to kHighestRank; nullptr for any other number.
inline const char* RankLetter(int rank) {
    constexpr const char* kLetters[] = {"C", "B", "A", "S", "SS"};
    return rank >= 0 && rank <= kHighestRank ? kLetters[rank] : nullptr;
}
