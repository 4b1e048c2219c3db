#pragma once
// A user playlist. Its tracks are PlaylistEntry records ordered by their sortOrder.

#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <optional>

namespace qlm {

struct Playlist {
  Q_GADGET
  Q_PROPERTY(QString id MEMBER id)
  Q_PROPERTY(QString name MEMBER name)
  Q_PROPERTY(qint64 createdAt MEMBER createdAt)
  Q_PROPERTY(bool isEditable MEMBER isEditable)

 public:
  QString id;  ///< UUID v4 text, primary key
  QString name;
  qint64 createdAt = 0;  ///< Unix seconds
  bool isEditable = true;

  bool operator==(const Playlist&) const = default;

  QJsonObject toJson() const;
  /// None when `id` or `name` is absent.
  static std::optional<Playlist> fromJson(const QJsonObject& object);
};

}  // namespace qlm

Q_DECLARE_METATYPE(qlm::Playlist)
