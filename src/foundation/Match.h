#pragma once
// Whether none, some or all members of a group have a property; menus show it
// as the off, mixed and on states.

namespace glyphora {

enum class Match { none, some, all };

// True for `none` only.
constexpr bool hasNone(Match match) { return match == Match::none; }
// True when at least one member matches.
constexpr bool hasSome(Match match) { return match != Match::none; }

} // namespace glyphora
