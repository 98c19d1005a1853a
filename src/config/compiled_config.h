// The compiled configuration file: EntryTable stored as 111-byte records.
#pragma once

#include <string_view>

#include "files/record_file.h"

/// Fills EntryTable and EntryCount from the file, read whole with one read,
/// or ends the run through FailWith: a missing file, a damaged one (a size
/// that is not a whole number of records, more than 256 records, a string
/// length beyond its field) or a failed read. An open or close that fails
/// otherwise ends the run with the runtime error line. The callers test that
/// the file exists first.
void LoadCompiledConfig(std::string_view path);

/// Writes slots 1 to EntryCount as the compiled configuration `path`,
/// replacing any file that is there. Every failure ends the run with the
/// runtime error line.
void WriteCompiledConfig(std::string_view path);

/// WriteCompiledConfig in two steps, so that the file to be replaced can be
/// looked at in between: finds the file `path` and takes its lock, writing
/// nothing yet (CreateRecordFile). A failure stays pending in FileResult,
/// for the standard test of WriteStartedConfig.
void StartCompiledConfig(std::string_view path, RecordFile& file);

/// Writes slots 1 to EntryCount into the file started, which they replace
/// when it is closed. Every failure, that of the start included, ends the
/// run with the runtime error line.
void WriteStartedConfig(RecordFile& file);

/// For a started file that replaces an existing one: true when that file is
/// a compiled configuration, as far as its shape tells: a whole number of
/// 111-byte records (none at all too), each with string lengths that fit
/// their fields. A failed read ends the run with the runtime error line.
bool ReplacedFileIsCompiledConfig(RecordFile& file);

/// As LoadCompiledConfig, for a rewrite: the file stays open in `file`,
/// locked against every other writer, until WriteCompiledConfigBack.
void LoadCompiledConfigForRewrite(std::string_view path, RecordFile& file);

/// Writes slots 1 to EntryCount back as the file loaded into `file`, which
/// they replace only when its name still leads to it (else the run ends
/// through FailWith). Every other failure ends the run with the runtime
/// error line.
void WriteCompiledConfigBack(RecordFile& file);
