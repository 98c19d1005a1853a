#include "config/missing_tagline_file.h"

#include <algorithm>
#include <string>
#include <vector>

#include "run/console.h"

void WarnTaglineFileMissing(std::string_view fileName) {
  ConsoleMessageLine("WARNING: tagline file \"", fileName, "\" does not exist");
}

void WarnTaglineFileMissingOnce(std::string_view fileName) {
  // At most one name per set of the table: a plain list will do.
  static std::vector<std::string> warned;
  if (std::find(warned.begin(), warned.end(), fileName) != warned.end()) return;
  warned.emplace_back(fileName);
  WarnTaglineFileMissing(fileName);
}
