#include "shared/widgets/artwork_image_provider.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QUrlQuery>
#include <algorithm>
#include <cmath>

#include "shared/widgets/gaussian_blur.h"

namespace qlm {

namespace {

// A blur hides every detail finer than itself, so a blurred cover is worked out no larger than
// this (its blur scaled to match) and drawn larger: the now-playing backdrop, a large cover
// blurred 60 pixels wide at 2 400 pixels, took three seconds, its card waiting behind it.
constexpr int kLargestBlurred = 512;

QImage roundedCorners(const QImage& image, double radius) {
  QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter painter(&out);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(out.rect()), radius, radius);
  painter.setClipPath(path);
  painter.drawImage(0, 0, image);
  return out;
}

}  // namespace

ArtworkImageProvider::ArtworkImageProvider(ArtworkFileLookup fileOf)
    : QQuickImageProvider(QQuickImageProvider::Image), fileOf_(std::move(fileOf)) {
  cache_.setMaxCost(64 * 1024);  // 64 MiB of decoded covers
}

QImage ArtworkImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
  const qsizetype query = id.indexOf(u'?');
  const QString artworkId = id.left(query);
  const QUrlQuery options(query < 0 ? QString() : id.mid(query + 1));
  const double blur = options.queryItemValue("blur").toDouble();
  const double radius = options.queryItemValue("radius").toDouble();
  const bool fit = options.queryItemValue("fit") == QLatin1String("1");
  // Width over height of a cover cropped to a card that is not square; square by default.
  const double aspect = std::clamp(options.queryItemValue("aspect").toDouble(), 0.0, 16.0);
  const int side = requestedSize.isValid() ? std::max(requestedSize.width(), requestedSize.height()) : 0;
  const QString key = QStringLiteral("%1/%2/%3/%4/%5/%6")
                          .arg(artworkId, QString::number(side), QString::number(blur),
                               QString::number(radius), QString::number(fit), QString::number(aspect));
  {
    QMutexLocker lock(&mutex_);
    if (const QImage* cached = cache_.object(key)) {
      if (size) *size = cached->size();
      return *cached;
    }
  }
  const std::optional<QString> file = fileOf_ ? fileOf_(artworkId) : std::nullopt;
  if (!file) return {};
  QImageReader reader(*file);
  reader.setAutoTransform(true);
  const QSize full = reader.size();
  const int decoded = blur > 0 && side > 0 ? std::min(side, kLargestBlurred) : side;
  if (decoded > 0 && full.isValid()) {  // decode no larger than needed, covering (or fitting) the square
    const QSize scaled =
        full.scaled(decoded, decoded, fit ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
    if (scaled.width() < full.width()) reader.setScaledSize(scaled);
  }
  QImage image = reader.read();
  if (image.isNull()) return {};
  if (!fit) {
    const double ratio = aspect > 0 ? aspect : 1.0;
    int width = image.width();
    int height = std::max(1, int(std::lround(width / ratio)));
    if (height > image.height()) {
      height = image.height();
      width = std::max(1, int(std::lround(height * ratio)));
    }
    image = image.copy((image.width() - width) / 2, (image.height() - height) / 2, width, height);
  }
  // Sizes in the request are logical pixels of a cover shown at half the requested size.
  const int longest = std::max(image.width(), image.height());
  const double pixelsPerPoint = double(longest) / std::max(1, side > 0 ? side / 2 : longest);
  if (blur > 0) image = gaussianBlur(image, blur * pixelsPerPoint);
  if (radius > 0) image = roundedCorners(image, radius * pixelsPerPoint);
  {
    QMutexLocker lock(&mutex_);
    cache_.insert(key, new QImage(image), int(std::max<qsizetype>(1, image.sizeInBytes() / 1024)));
  }
  if (size) *size = image.size();
  return image;
}

}  // namespace qlm
