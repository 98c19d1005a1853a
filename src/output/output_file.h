// Output writing: the chosen tagline and the credit line, appended to the
// message file.
#pragma once

/// True when the output file is a message that already holds a tagline
/// (tagged_message.h); the warning that says so has then been written. A
/// draw asks first, so that nothing is drawn or shown for such a message.
bool OutputAlreadyTagged();

/// True when ChosenTagline begins with "...".
bool StartsWithPeriods();

/// Adds the "... " prefix when asked, then appends to the output file,
/// creates it first, or leaves it alone, as the settings say.
void WriteTaglineToOutput();

/// Appends the tagline lines of the credit mode to OutputPath, or ends the
/// run through FailWith. A failure after the file was opened leaves it as it
/// was before.
void AppendTagline();
