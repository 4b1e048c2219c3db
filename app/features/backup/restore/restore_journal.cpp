/*
 * Turns the journal into compact JSON and back. Reading yields a journal whose parts all passed
 * the checks, or none.
 */
#include "features/backup/restore/restore_journal.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/storage/stored_path.h"
#include "core/utils/atomic_file.h"

namespace qlm {

std::optional<RestoreJournal> RestoreJournal::read(const QString& path) {
  QFile file(path);
  // A missing file gives the same answer as an unreadable one; the recovery tells them apart by
  // testing for the file first.
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  const QJsonObject object = document.object();
  // An empty "movingIn" array is valid: it stands for a swap that has not yet moved a song in.
  if (!object.value("commit").isString() || !object.value("movingIn").isArray()) return std::nullopt;

  RestoreJournal journal;
  journal.commit = object.value("commit").toString();
  for (const QJsonValue& name : object.value("movingIn").toArray()) {
    // One bad name rejects the whole journal, since skipping it would hand recovery an incomplete
    // list.
    if (!name.isString() || !isPlainFileName(name.toString())) return std::nullopt;
    journal.movingIn.append(name.toString());
  }
  return journal;
}

void RestoreJournal::write(const QString& path) const {
  const QJsonObject object{{QStringLiteral("commit"), commit},
                           {QStringLiteral("movingIn"), QJsonArray::fromStringList(movingIn)}};
  writeFileAtomically(path, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

}  // namespace qlm
