// The error numbers that file operations leave in FileResult, and that the
// runtime error line and the exit status show. Any failure without a number
// of its own here keeps the system's errno (stored as the identity says).
#pragma once

inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kDiskReadError = 100;   // a record read got less than a record
inline constexpr int kDiskWriteError = 101;  // a write stored less than asked
inline constexpr int kFileNotOpen = 103;
inline constexpr int kFileNotOpenForInput = 104;
inline constexpr int kFileNotOpenForOutput = 105;
