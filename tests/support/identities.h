// The two programs and the texts by which a test tells them apart.
#pragma once

#include <ostream>
#include <string>

struct ProgramIdentity {
  const char* Name;        // "quip" or "quip2"
  const char* Binary;      // full path of the built program
  const char* Faults;      // its fault-test build (QUIP_FAULT, build/fault_seam.h)
  const char* FaultsName;  // the name that build is run as
  const char* Banner;      // the banner line, without its line end
  const char* Credit;      // the credit line appended to messages
  bool IsDos;              // the DOS identity (quip)
};

inline const ProgramIdentity kQuip = {
    "quip",
    QUIP_BIN,
    QUIP_FAULTS_BIN,
    "quip-faults",
    "Quipsmith v0.49 Copyright (c) 2026 the Quipsmith team, released 22 Dec 2026",
    "-=- Quipsmith v0.49",
    true};

inline const ProgramIdentity kQuip2 = {
    "quip2",
    QUIP2_BIN,
    QUIP2_FAULTS_BIN,
    "quip2-faults",
    "Quipsmith/2  v0.49 Copyright (c) 2026 the Quipsmith team, released 22 Dec 2026",
    "-=- Quipsmith/2  v0.49",
    false};

inline std::ostream& operator<<(std::ostream& out, const ProgramIdentity& id) {
  return out << id.Name;
}

/// For INSTANTIATE_TEST_SUITE_P(..., testing::Values(kQuip, kQuip2), IdentityName).
struct IdentityName {
  template <class ParamInfo>
  std::string operator()(const ParamInfo& info) const {
    return info.param.Name;
  }
};
