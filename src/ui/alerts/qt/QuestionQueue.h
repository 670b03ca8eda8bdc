#pragma once
// One question on screen at a time. The program's questions (alerts, the
// restore's choices) ask through here: a question asked while another is
// open waits, and shows once every question asked before it has ended, in
// the order asked. Two questions shown together would each take the keys
// from the other, so that neither answered Return or Escape; a second start
// handing over its files while the first's question is open is such a case.
//
// A question ends when its dialog finishes or is destroyed, whichever comes
// first. Main thread only.

#include <cstddef>
#include <functional>

class QDialog;

namespace glyphora::questionqueue {

// Calls `present` now when no question is open, else on the main queue once
// the questions before it have ended. `present` shows its dialog and returns
// it, open, for the queue to watch; it returns none when it showed nothing
// or its question has ended already (a dialog run in a loop of its own),
// and the next question comes.
void ask(std::function<QDialog*()> present);

// Whether a question is open, and how many wait behind it.
bool isAsking();
std::size_t waiting();

} // namespace glyphora::questionqueue
