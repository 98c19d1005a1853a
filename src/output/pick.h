// --pick: the drawn tagline is shown on the user's terminal, who takes it,
// asks for another, searches, or takes none.
#pragma once

/// Draws with the run's options and shows each tagline on /dev/tty with its
/// set's Name, its line number and the keys: Enter takes it into
/// ChosenTagline and returns; Space or n draws again; / reads a search text
/// (Backspace edits, Enter ends, Escape leaves it) and draws among the
/// taglines that hold it, as --match would; q or Escape ends the run with
/// "WARNING: no tagline chosen" and status 0; Ctrl-C is the break. Without a
/// terminal the run ends with "--pick needs a terminal".
void PickTagline();
