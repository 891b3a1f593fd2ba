// The zip engine's exceptions. Each carries the message text the user sees. They are raised above
// the decoders (which return DecodeStatus) and caught once: by the CLI's main, by the application's
// handlers, by tests.
#pragma once

#include <stdexcept>
#include <string>

namespace lmzip::engine {

class EZipError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

#define LMZIP_DECLARE_ERROR(Name) \
  class Name : public EZipError { \
   public:                        \
    using EZipError::EZipError;   \
  }

LMZIP_DECLARE_ERROR(EUserCanceled);            // "User Aborted Operation", "User canceled loading new disk."
LMZIP_DECLARE_ERROR(EBadZipFile);              // "Not a valid zip file!" (unreadable central directory)
LMZIP_DECLARE_ERROR(EIncompleteZip);           // "Incomplete Zip File"
LMZIP_DECLARE_ERROR(ENotAZipFile);             // "Not a valid zip file! (no end of central ...)" (izAssumeNotAZip)
LMZIP_DECLARE_ERROR(EFatalUnzipError);         // "Premature end of file reached", unreadable archive
LMZIP_DECLARE_ERROR(EBiggerThanUncompressed);  // "File is larger than uncompressed size!"
LMZIP_DECLARE_ERROR(ENotEnoughRoom);
LMZIP_DECLARE_ERROR(ECantWriteUCF);  // "Cant write uncompressed file"
LMZIP_DECLARE_ERROR(EListError);     // container index and duplicate errors

#undef LMZIP_DECLARE_ERROR

// Formats a message with one %d, as the list errors do ("List index out of bounds (%d)").
std::string formatIndexMessage(const char* format, long index);

}  // namespace lmzip::engine
