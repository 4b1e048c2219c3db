/*
 * Builds a ZIP file through one libzip handle: the constructor opens it, addFile registers entries
 * on it, and close makes libzip write them out. A failing libzip call becomes a ZipError that
 * joins a short description with libzip's own text. The handle stays with archive_ until zip_close
 * succeeds, so leaving earlier, also by an exception, discards it.
 */
#include "core/zip/zip_archive_writer.h"

#include <zip.h>

#include <QFile>
#include <ctime>

namespace qlm {

namespace {

[[noreturn]] void raise(const QString& what, zip_t* archive) {
  throw ZipError(what.toStdString() + ": " + zip_error_strerror(zip_get_error(archive)));
}

[[noreturn]] void raise(const QString& what, zip_error_t* error) {
  // Built before zip_error_fini, because the string from zip_error_strerror belongs to the error
  // object.
  const std::string text = what.toStdString() + ": " + zip_error_strerror(error);
  zip_error_fini(error);
  throw ZipError(text);
}

}  // namespace

void ZipArchiveWriter::Closer::operator()(zip* archive) const { zip_discard(archive); }

ZipArchiveWriter::ZipArchiveWriter(const QString& path) : path_(path) {
  int code = 0;
  archive_.reset(zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code));
  if (!archive_) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    raise("cannot open " + path, &error);
  }
}

ZipArchiveWriter::~ZipArchiveWriter() = default;

void ZipArchiveWriter::addFile(const QString& name, const QString& source) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* input = zip_source_file_create(QFile::encodeName(source).constData(), 0, -1, &error);
  if (!input) raise("cannot read " + source, &error);
  zip_error_fini(&error);
  zip_t* archive = archive_.get();
  const zip_int64_t index = zip_file_add(archive, name.toUtf8().constData(), input, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    // libzip takes over the source only when zip_file_add succeeds, so after a failure it still
    // has to be freed here.
    zip_source_free(input);
    raise("cannot add " + name, archive);
  }
  const auto at = static_cast<zip_uint64_t>(index);
  if (zip_set_file_compression(archive, at, ZIP_CM_DEFLATE, 0) != 0 ||
      zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_UNIX, (0100644u) << 16) != 0 ||
      zip_file_set_mtime(archive, at, std::time(nullptr), 0) != 0)
    raise("cannot set up " + name, archive);
}

void ZipArchiveWriter::close() {
  // A failed zip_close leaves the handle valid and owned, so its error can still be read.
  if (zip_close(archive_.get()) != 0) raise("cannot write " + path_, archive_.get());
  (void)archive_.release();  // zip_close freed it
}

}  // namespace qlm
