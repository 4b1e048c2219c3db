/*
 * Loads and saves a list of paths as a JSON array, going to the disk on each call and keeping no
 * copy in memory. Reading turns each element into text and drops repeats. Writing replaces the
 * whole list, so adding one path means reading, appending and writing back.
 */
#include "core/storage/delete_later_list.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include "core/utils/atomic_file.h"
#include "core/utils/file_error.h"
#include "core/utils/log_categories.h"

namespace qlm {

namespace {

QString textForm(const QJsonValue& v) {
  switch (v.type()) {
    case QJsonValue::String:
      return v.toString();
    case QJsonValue::Double:
      // Goes through QVariant because QJsonValue::toString() gives an empty string for a number.
      return v.toVariant().toString();
    case QJsonValue::Bool:
      return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
      return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
      return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    default:
      return QStringLiteral("null");
  }
}

}  // namespace

QStringList DeleteLaterList::read() const {
  QFile file(filePath_);
  if (!file.exists()) return {};
  if (!file.open(QIODevice::ReadOnly)) {
    qCWarning(lcStorage).noquote() << "storage: cannot read" << filePath_ << ":" << file.errorString();
    return {};
  }
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
  // A failed parse leaves a null document, so this test catches both broken JSON and a valid root
  // of another type.
  if (!doc.isArray()) {
    qCWarning(lcStorage).noquote() << "storage: unreadable" << filePath_ << ":" << error.errorString();
    return {};
  }
  QStringList paths;
  QSet<QString> seen;
  for (const QJsonValue& v : doc.array()) {
    const QString path = textForm(v);
    // The set tests for repeats while the list keeps the order: ["b", 5, "5"] gives "b", "5".
    if (!seen.contains(path)) {
      seen.insert(path);
      paths.append(path);
    }
  }
  return paths;
}

bool DeleteLaterList::write(const QStringList& paths) const {
  try {
    if (paths.isEmpty()) {
      // QFile::remove fails on a missing file, so clearing an already absent list must skip it to
      // count as success.
      if (QFile::exists(filePath_) && !QFile::remove(filePath_))
        throw FileError(QStringLiteral("remove"), filePath_, 0);
    } else {
      writeFileAtomically(filePath_, QJsonDocument(QJsonArray::fromStringList(paths)).toJson());
    }
    return true;
  } catch (const FileError& e) {
    qCWarning(lcStorage).noquote() << "storage: cannot update the delete-later list:" << e.what();
    return false;
  }
}

}  // namespace qlm
