#pragma once
// Texts in the order a file manager lists names: by the user's collation,
// case and accents ignored, numbers by their value ("Fonts 2" before
// "Fonts 10"). One order holds one collator and is used by one thread at a
// time; make one per sort.

#include <memory>
#include <string_view>

namespace glyphora {

class LocalizedStandardOrder {
public:
    LocalizedStandardOrder();
    ~LocalizedStandardOrder();
    LocalizedStandardOrder(LocalizedStandardOrder&&) noexcept;
    LocalizedStandardOrder& operator=(LocalizedStandardOrder&&) noexcept;

    // Negative, zero or positive as a comes before, with or after b. Without
    // a collation (ICU could not make one), the bytes decide.
    int compare(std::string_view a, std::string_view b) const;
    bool operator()(std::string_view a, std::string_view b) const { return compare(a, b) < 0; }

private:
    struct Collation;
    std::unique_ptr<Collation> collation_;
};

} // namespace glyphora
