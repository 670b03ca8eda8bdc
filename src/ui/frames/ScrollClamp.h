#pragma once
// The range a scrolled document can be moved in: a target origin is kept
// between the negative leading inset and the document's extent (with its
// trailing inset) less the visible extent. The upper limit is applied
// first, the lower last, so a document smaller than its view rests at the
// negative leading inset.

namespace glyphora {

struct ScrollInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
};

struct ScrollOrigin {
    double x = 0;
    double y = 0;
    friend bool operator==(const ScrollOrigin&, const ScrollOrigin&) = default;
};

// `documentWidth`/`documentHeight`: the scrolled content; `viewWidth`/
// `viewHeight`: the visible part.
ScrollOrigin clampedScrollOrigin(ScrollOrigin target, double documentWidth, double documentHeight, double viewWidth,
                                 double viewHeight, const ScrollInsets& insets = {});

} // namespace glyphora
