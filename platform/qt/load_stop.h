// Stopping a load that runs on the user-interface thread: an Escape pressed in one of the program's own
// windows asks it to stop. The program's own events wait while the load runs, so the key is read where it
// can be at once: on X11, from a connection of the program's own to the display its windows are on, to which
// the X server reports the key presses of the program's windows (a key pressed in another program's window
// never reaches it; a connection that cannot be made is tried again at the next load); and from
// the key presses posted to the program's windows, which are taken from the program's queue. Nothing else
// waiting there runs before the load ends.
#pragma once

namespace platform {

// A load begins: no Escape counted yet; a press made before now does not count.
void BeginStoppableLoad();

// The program is no longer busy: no load runs, so the key presses of its windows are no longer watched (the
// connection that hears them would otherwise gather every key pressed until the next load).
void EndStoppableLoads();

// Looks for Escape presses at most every 50 ms (a step may come far more often) and answers true once one
// has reached a window of the program since the load began. False without an application and off the
// application's thread.
bool LoadStopRequested();

}  // namespace platform
