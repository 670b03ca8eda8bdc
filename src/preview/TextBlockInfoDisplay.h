#pragma once
// What the info badges beside text blocks show.

namespace glyphora {

enum class TextBlockInfoDisplay { none, size, lineHeight };

} // namespace glyphora
