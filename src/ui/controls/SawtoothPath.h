#pragma once
// The zigzag that the sawtooth line view strokes (the underline of a text
// with an error): teeth 12 px wide and 4 px high pointing down, 20 px in from
// either side, on a baseline near the vertical centre. An odd line width sits
// on half pixels so that the stroke stays sharp.

#include "foundation/Geometry.h"

#include <vector>

namespace glyphora {

// The polyline's points within a view of `bounds`: the start of the baseline,
// then a tip and a baseline point for every whole tooth that fits; only the
// start when none fits (a view narrower than 40 px plus one tooth).
std::vector<Point> sawtoothPath(Size bounds, double lineWidth);

} // namespace glyphora
