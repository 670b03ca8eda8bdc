#pragma once
// The mark of a button whose answer removes or destroys something: a red
// title, readable on the button's ground by the contrast the theme asks of
// text (more in the high-contrast themes), and a property that tests and
// the views' own checks read. Marking says nothing of Return: the owner
// keeps such a button from being the default. Main thread.

#include <QColor>

class QAbstractButton;
class QObject;

namespace glyphora {

inline constexpr const char* destructiveProperty = "destructive";

// The destructive red made readable on `ground`; opaque.
QColor destructiveColour(const QColor& ground);

// Marks the button and gives its title the destructive red on its own ground.
void markDestructive(QAbstractButton& button);
bool isMarkedDestructive(const QObject& button);

} // namespace glyphora
