// The state of a key asked of the display server at once, without waiting for its events: what a long
// operation on the user-interface thread, whose events wait until it ends, can ask to learn that the user
// wants it stopped.
#pragma once

namespace platform {

// Whether the Escape key is held down now. False without an X11 display (offscreen, other platforms).
bool EscapeKeyHeld();

}  // namespace platform
