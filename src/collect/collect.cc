#include "collect/collect.h"

#include "collect/candidates.h"
#include "collect/collect_report.h"
#include "collect/message_scan.h"
#include "collect/tagline_file.h"
#include "files/file_checks.h"
#include "files/file_exists.h"
#include "run/run_control.h"

namespace {

// How a message is named in an error line: standard input (the empty name)
// as the tools of the system name it.
std::string_view ShownMessageName(std::string_view message) {
  return message.empty() ? "(standard input)" : message;
}

// Its "... " lines would be read back as new taglines of its own; standard
// input counts too, when the shell has opened the tagline file for it.
void RefuseTaglineFile(std::string_view path, std::string_view message) {
  if (InputIsFile(message, path))
    FailWith("message file \"", ShownMessageName(message), "\" is the tagline file");
}

// Every message is looked at before any is read, so that a mistyped name
// costs no reading of the others and changes nothing.
void CheckMessages(std::string_view path, const std::vector<std::string>& messages) {
  if (messages.empty()) RefuseTaglineFile(path, "");
  for (const std::string& message : messages) {
    // The empty name is standard input, which is always there.
    if (!message.empty() && !FileExists(message))
      FailWith("can not find message file \"", message, "\"");
    RefuseTaglineFile(path, message);
  }
}

}  // namespace

void CollectTaglines(std::string_view path, const std::vector<std::string>& messages) {
  // The empty name would be standard output, which holds no taglines.
  if (path.empty()) FailWith("--collect needs a tagline file");
  CheckMessages(path, messages);
  Candidates candidates;
  std::vector<std::string> noLineEnds;
  if (messages.empty() && ScanMessage("", candidates)) noLineEnds.emplace_back();
  for (const std::string& message : messages)
    if (ScanMessage(message, candidates)) noLineEnds.push_back(message);
  // Nothing found: the tagline file is not even opened.
  Collected collected;
  if (CandidateCount(candidates) > 0) collected = AppendNewTaglines(path, candidates);
  ReportCollected(collected, path, noLineEnds);
  ExitProgram(0);
}
