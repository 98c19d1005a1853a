// What the system said when a call of the POSIX layer failed, and about
// which file: kept the moment the call fails, so that a run that ends on a
// failed file operation can say why in the form Linux tools use
// ("quip2: msg.txt: Permission denied").
//
// A call given a name notes that name. A call given a descriptor notes the
// name the descriptor was opened by (OsOpen, and its duplicates); where the
// layer does not know one, the caller that knows it supplies it
// (OsNameFailure).
#pragma once

#include <string>
#include <string_view>

struct OsFailure {
  int Number = 0;       // the program's error number the failing call returned
  int SystemError = 0;  // the errno it failed with; 0 when the layer found the failure itself
  std::string Name;     // the file it was about; empty when that is not known
};

/// Notes a failure of a call about the file `name` (empty: none known) and
/// returns `number`. For the layer's own use.
int OsNoteFailure(int number, int err, std::string_view name);

/// The name a descriptor was opened by; empty when the layer does not know
/// it (the standard streams, files opened through a walk of their path).
std::string_view OsDescriptorName(int fd);

/// Remembers the name a descriptor was opened by until OsForgetDescriptor.
/// For the layer's own use; a few descriptors at a time are remembered.
void OsNameDescriptor(int fd, std::string_view name);
void OsForgetDescriptor(int fd);

/// Gives the last failure noted the name `name` when it has none: for the
/// callers that know the file a descriptor or a directory entry belongs to.
void OsNameFailure(std::string_view name);

/// The failure behind the error number `number`, taken: the last one noted,
/// which is then forgotten. When that one returned another number, or none
/// was noted, the failure is another one, found above the layer (a file
/// that is not regular, one that was never opened): only its number is
/// known.
OsFailure OsTakeFailure(int number);

/// The system's text for the failure ("No such file or directory"): its
/// errno's, or for a failure that has none, the text of the errno that
/// stands for its number.
std::string OsFailureText(const OsFailure& failure);
