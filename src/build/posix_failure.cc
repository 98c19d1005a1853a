#include "build/posix_failure.h"

#include <errno.h>
#include <string.h>

#include "build/error_numbers.h"

namespace {

// The program has at most a few files open at once; a descriptor beyond
// these slots fails, should it ever fail, without its name.
constexpr int kNamedDescriptors = 8;

struct NamedDescriptor {
  int Fd = -1;
  std::string Name;
};

NamedDescriptor gNamed[kNamedDescriptors];
OsFailure gLast;
bool gNoted = false;  // gLast is a failure not yet taken

NamedDescriptor* SlotOf(int fd) {
  for (NamedDescriptor& slot : gNamed)
    if (slot.Fd == fd) return &slot;
  return nullptr;
}

// The errno whose text describes one of the program's own error numbers,
// for a failure that came with none.
int ErrnoFor(int number) {
  switch (number) {
    case kFileNotFound:
    case kPathNotFound: return ENOENT;
    case kTooManyOpenFiles: return EMFILE;
    case kAccessDenied: return EACCES;
    case kDiskReadError:
    case kDiskWriteError: return EIO;
    case kFileNotOpen:
    case kFileNotOpenForInput:
    case kFileNotOpenForOutput: return EBADF;
    // Any other number is the system's own, stored negative above 88 in
    // the OS/2 identity.
    default: return number < 0 ? -number : number;
  }
}

}  // namespace

int OsNoteFailure(int number, int err, std::string_view name) {
  gLast.Number = number;
  gLast.SystemError = err;
  gLast.Name.assign(name);
  gNoted = true;
  return number;
}

std::string_view OsDescriptorName(int fd) {
  const NamedDescriptor* slot = fd >= 0 ? SlotOf(fd) : nullptr;
  return slot != nullptr ? std::string_view(slot->Name) : std::string_view();
}

void OsNameDescriptor(int fd, std::string_view name) {
  NamedDescriptor* slot = SlotOf(fd);
  if (slot == nullptr) slot = SlotOf(-1);
  if (slot == nullptr) return;
  slot->Fd = fd;
  slot->Name.assign(name);
}

void OsForgetDescriptor(int fd) {
  if (NamedDescriptor* slot = fd >= 0 ? SlotOf(fd) : nullptr) slot->Fd = -1;
}

void OsNameFailure(std::string_view name) {
  if (gNoted && gLast.Name.empty()) gLast.Name.assign(name);
}

OsFailure OsTakeFailure(int number) {
  OsFailure failure;
  failure.Number = number;
  if (gNoted && gLast.Number == number) failure = gLast;
  gNoted = false;
  return failure;
}

std::string OsFailureText(const OsFailure& failure) {
  int err = failure.SystemError != 0 ? failure.SystemError : ErrnoFor(failure.Number);
  return strerror(err);
}
