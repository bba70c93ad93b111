// Host errors become DOS errors here and nowhere else, critical errors go
// through the program's hook, and DOS errors get their words.

#include <cerrno>
#include <string>

#include "dos_internal.h"

namespace platform::dos {

namespace {
CriticalErrorHook critical_error_hook = nullptr;

// DOS's own extended error for critical error n (19 write-protected, 21 not
// ready, 31 general failure): what a service answers when no hook fails it.
constexpr int kExtendedErrorBase = 19;
}  // namespace

int UnreadableFolderError(int host_errno) {
  return host_errno == EACCES || host_errno == EPERM ? kAccessDenied : kPathNotFound;
}

int DosErrorFromErrno(int host_errno, int missing_error) {
  switch (host_errno) {
    case ENOENT:
      return missing_error;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EBADF:
      return kInvalidHandle;
    case EROFS:
      return CriticalError(kCriticalWriteProtected);
    case EIO:
      return CriticalError(kCriticalGeneralFailure);
    default:
      // EACCES, EPERM, EISDIR, ETXTBSY, EBUSY and whatever else refuses access.
      return kAccessDenied;
  }
}

std::string ErrorText(int dos_error) {
  switch (dos_error) {
    case kFileNotFound: return "File not found";
    case kPathNotFound: return "Path not found";
    case kAccessDenied: return "Access denied";
    case kInvalidDrive: return "Invalid drive";
    case kCriticalErrorBase + kCriticalDriveNotReady: return "Drive not ready";
    default: return "DOS error " + std::to_string(dos_error);
  }
}

void SetCriticalErrorHook(CriticalErrorHook hook) { critical_error_hook = hook; }

bool FailEveryCriticalError(int /*critical_error*/) { return true; }

// Nothing ever asks the user: the hook decides, and a failing service answers
// 150 + n; without a hook, or when it declines, DOS's extended error stands.
int CriticalError(int critical_error) {
  if (critical_error_hook != nullptr && critical_error_hook(critical_error)) {
    return kCriticalErrorBase + critical_error;
  }
  return kExtendedErrorBase + critical_error;
}

}  // namespace platform::dos
