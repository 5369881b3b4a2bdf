#pragma once
// What a player would see as broken in the UI on screen now, found by walking the visible texts
// and buttons of every screen canvas in draw order:
//  - a text whose laid-out lines do not fit its rectangle: lines dropped, a line wider than it,
//    a word broken inside, the block taller than it;
//  - a text or button that runs off the screen;
//  - two texts or buttons of different groups that overlap, a text drawn over a button it is
//    not part of, a text covered by a picture drawn after it (a button's group is what lies on
//    it; a text's, the texts below it); marks in flight count over an open dialog only;
//  - something left standing behind a full-screen veil (a dialog's backdrop) that is neither a
//    screen nor a dialog, and two dialogs open at once;
//  - a message box without its title or its text.
// Texts count by the pixels they draw. What is laid over its parent on purpose (a lock over a
// tile) carries an Overlay in the content, and may cover what lies on that parent. Each fault
// names the screen, the objects by full path and their rectangles (screen pixels, from the top
// left).
#include <string>
#include <vector>

namespace layoutcheck {

// The faults of what is on screen now, each a line that begins with `screen`.
std::vector<std::string> faults(const std::string& screen);

// Each fault as a test failure.
void expectClean(const std::string& screen);

}  // namespace layoutcheck
