#pragma once
// Plain geometry values for the layout arithmetic that views leave to
// Qt-free code: points, sizes and rectangles in device-independent pixels,
// with the origin at the top left and y growing downwards.

namespace glyphora {

struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    Point origin;
    Size size;
    double midX() const { return origin.x + size.width * 0.5; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace glyphora
