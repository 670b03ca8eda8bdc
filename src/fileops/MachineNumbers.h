#pragma once
// Numbers in the texts other programs read (SVG, PDF, RTF): always with a
// decimal point and never with the user's locale, which a printf-family call
// would follow (a German locale writes "1,5" and breaks the file).

#include <string>

namespace glyphora::MachineNumbers {

// Six decimals, as C's "%f" in the C locale: "-13.500000".
std::string sixDecimals(double value);
// The shortest text that reads back as the same double, always with a
// decimal point: "512.0", "-13.5", "0.1".
std::string shortest(double value);
// Up to four decimals without trailing zeros, no exponent: "12", "0.5",
// "-3.1416". For PDF operands, which allow no exponent.
std::string compact(double value);

} // namespace glyphora::MachineNumbers
