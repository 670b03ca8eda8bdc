#pragma once
// Descriptive statistics over a list of measurements (glyph widths, glyph
// tops). A statistic of one value says nothing about a spread, so a Stat
// exists only for two values or more.

#include <cstddef>
#include <optional>
#include <vector>

namespace glyphora {

class Stat {
public:
    // None for fewer than two values.
    static std::optional<Stat> make(std::vector<double> values);

    // The values as given, and in ascending order (NaN last).
    const std::vector<double>& collection() const noexcept { return collection_; }
    const std::vector<double>& sorted() const noexcept { return sorted_; }

    std::size_t count() const noexcept { return collection_.size(); }
    double sum() const noexcept;
    double avg() const noexcept;
    double min() const noexcept { return sorted_.front(); }
    double max() const noexcept { return sorted_.back(); }

    // Quartiles by halves: Q2 is the median of all values, Q1 the median of
    // the lower ⌊n/2⌋ values and Q3 the median of the upper ⌊n/2⌋ values (for
    // an odd count the middle value belongs to neither half). A median of an
    // even number of values is the mean of the two middle ones.
    double Q1() const noexcept;
    double Q2() const noexcept;
    double Q3() const noexcept;
    double IQR() const noexcept { return Q3() - Q1(); }

private:
    explicit Stat(std::vector<double> values);

    std::vector<double> collection_;
    std::vector<double> sorted_;
};

} // namespace glyphora
