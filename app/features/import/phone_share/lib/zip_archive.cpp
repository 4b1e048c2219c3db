/*
 * Wraps libzip handles so that each is released once and each failure becomes a ZipError.
 * ZipWriter collects entries and does the real work in close; ZipReader looks entries up by index
 * and hands out a Stream for the content. A Stream borrows the reader's archive, so it must be
 * used while the reader lives.
 */
#include "features/import/phone_share/lib/zip_archive.h"

#include <zip.h>

#include <QFile>

#include <ctime>

namespace qlm {

namespace {

[[noreturn]] void raise(const QString& what, zip_t* archive) {
  throw ZipError(what.toStdString() + ": " + zip_error_strerror(zip_get_error(archive)));
}

// A failed zip_open leaves no archive to ask, only a code, so the text comes from a temporary
// error object and is copied before that is released.
[[noreturn]] void raiseOpen(const QString& path, int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  const std::string text = "cannot open " + path.toStdString() + ": " + zip_error_strerror(&error);
  zip_error_fini(&error);
  throw ZipError(text);
}

}  // namespace

ZipWriter::ZipWriter(const QString& path) : path_(path) {
  int code = 0;
  archive_ = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!archive_) raiseOpen(path, code);
}

ZipWriter::~ZipWriter() {
  // Null after a successful close, which has already freed the handle.
  if (archive_) zip_discard(archive_);
}

void ZipWriter::addFile(const QString& name, const QString& source) {
  zip_error_t error;
  zip_error_init(&error);
  // Start 0 and length -1 take the whole file.
  zip_source_t* input = zip_source_file_create(QFile::encodeName(source).constData(), 0, -1, &error);
  if (!input) {
    const std::string text = "cannot read " + source.toStdString() + ": " + zip_error_strerror(&error);
    zip_error_fini(&error);
    throw ZipError(text);
  }
  zip_error_fini(&error);
  const zip_int64_t index = zip_file_add(archive_, name.toUtf8().constData(), input, ZIP_FL_ENC_UTF_8);
  // The archive owns the source once it is added; after a failed add it is still ours to free.
  if (index < 0) {
    zip_source_free(input);
    raise("cannot add " + name, archive_);
  }
  const auto at = static_cast<zip_uint64_t>(index);
  // The Unix mode sits in the upper 16 bits of the attributes, hence the shift: octal 0100644 is a
  // regular file with mode 0644.
  if (zip_set_file_compression(archive_, at, ZIP_CM_DEFLATE, 0) != 0 ||
      zip_file_set_external_attributes(archive_, at, 0, ZIP_OPSYS_UNIX, (0100644u) << 16) != 0 ||
      zip_file_set_mtime(archive_, at, std::time(nullptr), 0) != 0)
    raise("cannot set up " + name, archive_);
}

void ZipWriter::close() {
  // A failed zip_close keeps the handle valid, so archive_ stays set for the error text and for
  // the destructor's discard.
  if (zip_close(archive_) != 0) raise("cannot write " + path_, archive_);
  archive_ = nullptr;
}

ZipReader::ZipReader(const QString& path) {
  int code = 0;
  archive_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
  if (!archive_) raiseOpen(path, code);
}

ZipReader::~ZipReader() {
  if (archive_) zip_discard(archive_);
}

qint64 ZipReader::count() const { return zip_get_num_entries(archive_, 0); }

ZipReader::Entry ZipReader::entry(qint64 index) const {
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) != 0)
    raise(QStringLiteral("cannot read entry %1").arg(index), archive_);
  Entry entry;
  // libzip flags which fields it could fill in; an absent name becomes an empty string and an
  // absent size 0.
  entry.name = (stat.valid & ZIP_STAT_NAME) ? QString::fromUtf8(stat.name) : QString();
  entry.declaredSize = (stat.valid & ZIP_STAT_SIZE) ? static_cast<qint64>(stat.size) : 0;
  return entry;
}

ZipReader::Stream ZipReader::open(qint64 index) const {
  zip_file_t* file = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
  if (!file) raise(QStringLiteral("cannot open entry %1").arg(index), archive_);
  return Stream(file);
}

ZipReader::Stream::~Stream() {
  if (file_) zip_fclose(file_);
}

qint64 ZipReader::Stream::read(char* data, qint64 size) {
  const zip_int64_t n = zip_fread(file_, data, static_cast<zip_uint64_t>(size));
  if (n < 0) throw ZipError(std::string("cannot read a zip entry: ") + zip_file_strerror(file_));
  return n;
}

}  // namespace qlm
