#pragma once
// The registered OpenType layout features the program knows by tag, how each
// is offered to the user, which ones exclude each other, and the two numbered
// families (character variants and stylistic sets).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glyphora {

class OTFeature {
public:
    // Catalogue order: the ASCII order of the tags (digits before letters),
    // except that vert stands before vchw. `case_` is the feature "case".
    enum class Case : std::uint8_t {
        aalt, abvf, abvm, abvs, afrc, akhn, apkn, blwf, blwm, blws,
        c2pc, c2sc, calt, case_, ccmp, cfar, chws, cjct, clig, cpct,
        cpsp, cswh, curs, dist, dlig, dnom, dtls, expt, falt, fin2,
        fin3, fina, flac, frac, fwid, half, haln, halt, hist, hkna,
        hlig, hngl, hojo, hwid, init, isol, ital, jalt, jp04, jp78,
        jp83, jp90, kern, lfbd, liga, ljmo, lnum, locl, ltra, ltrm,
        mark, med2, medi, mgrk, mkmk, mset, nalt, nlck, nukt, numr,
        onum, opbd, ordn, ornm, palt, pcap, pkna, pnum, pref, pres,
        pstf, psts, pwid, qwid, rand, rclt, rkrf, rlig, rphf, rtbd,
        rtla, rtlm, ruby, rvrn, salt, sinf, size, smcp, smpl, ssty,
        stch, subs, sups, swsh, titl, tjmo, tnam, tnum, trad, twid,
        unic, valt, vapk, vatu, vert, vchw, vhal, vjmo, vkna, vkrn,
        vpal, vrt2, vrtr, zero,
    };
    using enum Case;

    static constexpr std::size_t caseCount = 124;

    // How a feature is offered: only optional and onByDefault features get a
    // switch; required and automatic ones are applied by shaping on its own.
    enum class Usage : std::uint8_t {
        optional,
        onByDefault,
        required,
        automatic,
    };

    struct Ranged;

    constexpr OTFeature(Case value) noexcept : value_(value) {}

    constexpr Case value() const noexcept { return value_; }
    constexpr std::size_t position() const noexcept { return static_cast<std::size_t>(value_); }

    // The four-letter tag.
    std::string_view rawValue() const noexcept;
    // The feature whose tag is exactly `tag` (case-sensitive, no trimming).
    static std::optional<OTFeature> fromRawValue(std::string_view tag) noexcept;
    static std::span<const OTFeature> allCases() noexcept;

    std::string localizedName() const;
    Usage usage() const noexcept;

    // The nine groups of features that exclude each other, each in its order.
    // Enabling one member of a group drops the others.
    static std::vector<std::vector<OTFeature>> exclusiveGroups();

    friend constexpr bool operator==(OTFeature, OTFeature) noexcept = default;

private:
    Case value_;
};

// A numbered feature: character variant cvNN or stylistic set ssNN. A value
// may carry any number; only parsing a tag limits cv to 1-99 and ss to 1-20.
struct OTFeature::Ranged {
    enum class Kind : std::uint8_t {
        cv,
        ss,
    };

    Kind kind = Kind::cv;
    std::int64_t number = 0;

    static constexpr Ranged cv(std::int64_t number) noexcept { return {Kind::cv, number}; }
    static constexpr Ranged ss(std::int64_t number) noexcept { return {Kind::ss, number}; }

    // "cv" or "ss" followed by the number with at least two digits (ss01, cv99).
    std::string rawValue() const;
    // "cv" then a decimal number from 1 to 99, or "ss" then one from 1 to 20;
    // ss1, ss01 and ss001 all give ss(1).
    static std::optional<Ranged> fromRawValue(std::string_view tag);
    // cv(1) ... cv(99), then ss(1) ... ss(20).
    static const std::vector<Ranged>& allCases();

    // "Character Variant 12", "Stylistic Set 03": one translated format per
    // kind, filled with this value's number.
    std::string localizedName() const;

    friend constexpr bool operator==(const Ranged&, const Ranged&) noexcept = default;
};

} // namespace glyphora

template <>
struct std::hash<glyphora::OTFeature> {
    std::size_t operator()(glyphora::OTFeature feature) const noexcept
    {
        return std::hash<std::string_view>{}(feature.rawValue());
    }
};

template <>
struct std::hash<glyphora::OTFeature::Ranged> {
    std::size_t operator()(const glyphora::OTFeature::Ranged& ranged) const noexcept
    {
        return std::hash<std::int64_t>{}(ranged.number) * 31 + static_cast<std::size_t>(ranged.kind);
    }
};
