/*
 * Tests the home-resolved name for an ordinary file of size 0, but warns with the name as given.
 */
#include "config/empty_tagline_file.h"

#include "files/file_checks.h"
#include "files/home_name.h"
#include "run/console.h"

void WarnIfHoldsNoTaglines(std::string_view fileName) {
  if (!FileHoldsNoByte(ResolveHomeName(fileName))) return;
  ConsoleMessageLine("WARNING: tagline file \"", fileName, "\" holds no taglines");
}
