// Output writing: the chosen tagline and the credit line, appended to the
// message file.
#pragma once

/// True when ChosenTagline begins with "...".
bool StartsWithPeriods();

/// Adds the "... " prefix when asked, then appends to the output file,
/// creates it first, or leaves it alone, as the settings say.
void WriteTaglineToOutput();

/// Appends the tagline lines of the credit mode to OutputPath, or ends the
/// run through FailWith. A failure after the file was opened leaves it as it
/// was before.
void AppendTagline();
