#include "config/empty_tagline_file.h"

#include "files/file_checks.h"
#include "run/console.h"

void WarnIfHoldsNoTaglines(std::string_view fileName) {
  if (!FileHoldsNoByte(fileName)) return;
  ConsoleMessageLine("WARNING: tagline file \"", fileName, "\" holds no taglines");
}
