#pragma once
// The failure of reading or writing a ZIP archive that is not the file system's (those are
// FileError): an archive or entry that is not well-formed, a checksum that does not match, an
// entry that cannot be added.

#include <stdexcept>
#include <string>

namespace qlm {

class ZipError : public std::runtime_error {
 public:
  enum class Kind {
    damaged,    ///< anything not well-formed, and every failure of writing
    noArchive,  ///< the file has no ZIP end record: it is no archive at all
    endsEarly,  ///< an entry's stored bytes reach past the end of the file
  };

  explicit ZipError(const std::string& text, Kind kind = Kind::damaged)
      : std::runtime_error(text), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

}  // namespace qlm
