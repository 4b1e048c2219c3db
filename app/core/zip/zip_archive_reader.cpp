#include "core/zip/zip_archive_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "core/utils/file_error.h"

namespace qlm {

namespace {

ZipError::Kind kindOf(int zipCode) {
  switch (zipCode) {
    case ZIP_ER_NOZIP:
      return ZipError::Kind::noArchive;
    // libzip reports a read past the end of the file, or a seek beyond it, in these two ways.
    case ZIP_ER_EOF:
    case ZIP_ER_INVAL:
      return ZipError::Kind::endsEarly;
    default:
      return ZipError::Kind::damaged;
  }
}

// libzip's failures that carry an operating-system error number are file-system errors.
[[noreturn]] void raise(zip_error_t* error, const QString& operation, const QString& path) {
  if (zip_error_system_type(error) == ZIP_ET_SYS && zip_error_code_system(error) != 0)
    FileError::raise(operation, path, zip_error_code_system(error));
  throw ZipError(zip_error_strerror(error), kindOf(zip_error_code_zip(error)));
}

// Reading the directory: whatever goes wrong means the file is no archive we can use.
[[noreturn]] void raiseFormat(zip_error_t* error) {
  const int code = zip_error_code_zip(error);
  throw ZipError(zip_error_strerror(error),
                 code == ZIP_ER_NOZIP ? ZipError::Kind::noArchive : ZipError::Kind::damaged);
}

struct ErrorScope {
  zip_error_t error;
  ErrorScope() { zip_error_init(&error); }
  ~ErrorScope() { zip_error_fini(&error); }
};

// The file opened for reading, with its length: libzip reads it through the stream.
FILE* openStream(const QString& path, quint64& size) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) FileError::raise(QStringLiteral("open"), path, errno);
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    const int code = errno;
    ::close(fd);
    FileError::raise(QStringLiteral("measure"), path, code);
  }
  size = quint64(st.st_size);
  FILE* stream = ::fdopen(fd, "rb");
  if (!stream) {
    const int code = errno;
    ::close(fd);
    FileError::raise(QStringLiteral("open"), path, code);
  }
  return stream;
}

}  // namespace

void ZipArchiveReader::Closer::operator()(zip* archive) const { zip_discard(archive); }
void ZipEntryStream::Closer::operator()(zip_file* file) const { zip_fclose(file); }

ZipArchiveReader::ZipArchiveReader(const QString& path) : path_(path) {
  FILE* stream = openStream(path, fileSize_);
  ErrorScope scope;
  zip_source_t* source = zip_source_filep_create(stream, 0, -1, &scope.error);
  if (!source) {
    std::fclose(stream);
    raise(&scope.error, QStringLiteral("open"), path);
  }
  archive_.reset(zip_open_from_source(source, ZIP_RDONLY, &scope.error));
  if (!archive_) {
    zip_source_free(source);  // closes the stream
    raiseFormat(&scope.error);
  }

  const zip_int64_t count = zip_get_num_entries(archive_.get(), 0);
  entries_.reserve(size_t(std::max<zip_int64_t>(count, 0)));
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive_.get(), zip_uint64_t(i), 0, &st) != 0)
      raiseFormat(zip_get_error(archive_.get()));
    ZipDirectoryEntry entry;
    entry.index = zip_uint64_t(i);
    entry.name = QString::fromUtf8(st.name);
    entry.encrypted = st.encryption_method != ZIP_EM_NONE;
    entry.method = st.comp_method;
    entry.crc = st.crc;
    entry.compressedSize = st.comp_size;
    entry.size = st.size;
    entries_.push_back(std::move(entry));
  }
}

ZipArchiveReader::~ZipArchiveReader() = default;

ZipEntryStream ZipArchiveReader::open(const ZipDirectoryEntry& entry, int flags,
                                      std::optional<quint64> limit) const {
  zip_file* file = zip_fopen_index(archive_.get(), entry.index, zip_flags_t(flags));
  if (!file) raise(zip_get_error(archive_.get()), QStringLiteral("read"), path_);
  return ZipEntryStream(file, path_, limit);
}

// ZIP_FL_ENCRYPTED: the bytes as stored, neither decrypted nor decompressed. libzip still checks
// a stored entry's checksum over them once they are used up, which for encrypted bytes always
// fails: the stream ends at their count instead of asking libzip for more.
ZipEntryStream ZipArchiveReader::openRaw(const ZipDirectoryEntry& entry) const {
  return open(entry, ZIP_FL_ENCRYPTED, entry.compressedSize);
}

ZipEntryStream ZipArchiveReader::openDecoded(const ZipDirectoryEntry& entry) const {
  return open(entry, 0, std::nullopt);
}

ZipEntryStream::ZipEntryStream(zip_file* file, QString archivePath, std::optional<quint64> limit)
    : file_(file), archivePath_(std::move(archivePath)), left_(limit) {}
ZipEntryStream::ZipEntryStream(ZipEntryStream&&) noexcept = default;
ZipEntryStream::~ZipEntryStream() = default;

qint64 ZipEntryStream::read(char* buffer, qint64 size) {
  if (left_) size = qint64(std::min<quint64>(quint64(size), *left_));
  if (size <= 0) return 0;
  const zip_int64_t n = zip_fread(file_.get(), buffer, zip_uint64_t(size));
  if (n < 0) raise(zip_file_get_error(file_.get()), QStringLiteral("read"), archivePath_);
  if (left_) *left_ -= quint64(n);
  return n;
}

}  // namespace qlm
