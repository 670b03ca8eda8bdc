#include "foundation/Stat.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace glyphora {

namespace {

// The median of sorted[from, from + length), length at least 1.
double median(const std::vector<double>& sorted, std::size_t from, std::size_t length)
{
    const std::size_t middle = from + length / 2;
    if (length % 2 == 1)
        return sorted[middle];
    return (sorted[middle - 1] + sorted[middle]) / 2;
}

} // namespace

std::optional<Stat> Stat::make(std::vector<double> values)
{
    if (values.size() < 2)
        return std::nullopt;
    return Stat(std::move(values));
}

Stat::Stat(std::vector<double> values) : collection_(std::move(values)), sorted_(collection_)
{
    // A plain < on values with NaN is no ordering at all; NaN goes last.
    std::sort(sorted_.begin(), sorted_.end(), [](double a, double b) {
        if (std::isnan(b))
            return !std::isnan(a);
        return a < b;
    });
}

double Stat::sum() const noexcept { return std::accumulate(collection_.begin(), collection_.end(), 0.0); }

double Stat::avg() const noexcept { return sum() / static_cast<double>(count()); }

double Stat::Q1() const noexcept { return median(sorted_, 0, count() / 2); }

double Stat::Q2() const noexcept { return median(sorted_, 0, count()); }

double Stat::Q3() const noexcept
{
    const std::size_t half = count() / 2;
    return median(sorted_, count() - half, half);
}

} // namespace glyphora
