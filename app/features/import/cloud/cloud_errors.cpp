/*
 * Composes the exceptions' texts in the base initialiser, which runs before the members' own, so
 * `path` and `reason` are read before they are moved away.
 */
#include "features/import/cloud/cloud_errors.h"

namespace qlm {

CloudApiError::CloudApiError(int status, QString path)
    : std::runtime_error(
          QStringLiteral("CloudApiError(%1: HTTP %2)").arg(path, QString::number(status)).toStdString()),
      status_(status),
      path_(std::move(path)) {}

OAuthFailed::OAuthFailed(QString reason)
    : std::runtime_error(("OAuthFailed: " + reason).toStdString()), reason_(std::move(reason)) {}

CloudUrlRefused::CloudUrlRefused(const QString& why) : std::runtime_error(why.toStdString()) {}

}  // namespace qlm
