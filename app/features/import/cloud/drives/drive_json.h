#pragma once
// Reading the drives' JSON answers and building their URLs, shared by the five drive clients.
//
// Texts: an absent or null field is missing (read as the empty text); another JSON type there
// fails the whole operation with CloudFormatError. Sizes: whole numbers as they are, reals cut,
// numeric texts parsed (0 when they do not parse), anything else 0. Lists: a missing list or one
// that is not a list is empty, and items that are not objects are skipped.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include "features/import/cloud/cloud_models.h"

namespace qlm {

/// Appends an item of a listing unless its id or name is empty or it is a file whose name is not
/// an audio file name (folders are kept whatever their name).
void keepListed(QList<CloudEntry>& listed, CloudEntry entry);

/// The text at `key`; the empty text when missing. Throws CloudFormatError for another type.
QString jsonText(const QJsonObject& json, const QString& key);
/// The text at `key` when it is a string; the empty text for anything else.
QString jsonStringOrEmpty(const QJsonObject& json, const QString& key);
qint64 jsonSize(const QJsonValue& value);
/// The objects of the list at `key`.
QList<QJsonObject> jsonItems(const QJsonObject& json, const QString& key);

/// A form-encoded query ("a=1&b=x+y"): everything but letters, digits, "-", ".", "_" and "~"
/// percent-encoded, space as "+".
QString formEncode(const QList<QPair<QString, QString>>& params);
/// An id placed in a path, percent-encoded as a URI component.
QString pathComponent(const QString& id);

}  // namespace qlm
