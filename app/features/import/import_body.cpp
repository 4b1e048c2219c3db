/*
 * Works out from shared state cells which body the Import section shows, and a key that tells one
 * opening from the next. Nothing is cached: shown() and key() read the cells whenever asked, and a
 * change in a flag or an opening request emits the same changed() signal, so QML reads both again.
 */
#include "features/import/import_body.h"

#include "core/di/qml_container.h"
#include "features/home/screen_flags.h"
#include "features/import/phone_link_opening.h"
#include "features/import/phone_share/phone_share_opening.h"

namespace qlm {

// The order of the tests settles overlaps: with phone link and the cloud browser both open, phone
// link shows, and the browser appears once that flag clears.
ImportBodyKind importBodyFor(bool phoneShareOpen, bool phoneLinkOpen, bool cloudBrowserOpen) {
  if (phoneShareOpen) return ImportBodyKind::phoneShare;
  if (phoneLinkOpen) return ImportBodyKind::phoneLink;
  if (cloudBrowserOpen) return ImportBodyKind::cloudBrowser;
  return ImportBodyKind::sources;
}

ImportBody::ImportBody(ProviderContainer& c) : c_(c) {
  // The two opening cells are watched besides the flags, because a new request for a screen
  // already shown can leave its flag as it was.
  for (StateCellBase* cell : std::initializer_list<StateCellBase*>{
           &c.read(phoneShareOpenProvider), &c.read(phoneLinkOpenProvider), &c.read(cloudBrowserOpenProvider),
           &c.read(phoneShareOpeningProvider), &c.read(phoneLinkOpeningProvider)})
    connect(cell, &StateCellBase::changed, this, &ImportBody::changed);
}

ImportBody* ImportBody::create(QQmlEngine*, QJSEngine* js) {
  return qmlSingletonFrom(js, importBodyProvider);
}

ImportBodyKind ImportBody::kind() const {
  return importBodyFor(c_.read(phoneShareOpenProvider).get(), c_.read(phoneLinkOpenProvider).get(),
                       c_.read(cloudBrowserOpenProvider).get());
}

QString ImportBody::shown() const {
  switch (kind()) {
    case ImportBodyKind::phoneShare:
      return QStringLiteral("phoneShare");
    case ImportBodyKind::phoneLink:
      return QStringLiteral("phoneLink");
    case ImportBodyKind::cloudBrowser:
      return QStringLiteral("cloudBrowser");
    case ImportBodyKind::sources:
      break;
  }
  return QStringLiteral("sources");
}

QString ImportBody::key() const {
  switch (kind()) {
    case ImportBodyKind::phoneShare:
      return QStringLiteral("phoneShare:%1").arg(c_.read(phoneShareOpeningProvider).get().serial);
    case ImportBodyKind::phoneLink: {
      const std::optional<PhoneLinkOpening>& opening = c_.read(phoneLinkOpeningProvider).get();
      // An opening with serial 3 gives "phoneLink:3"; with no opening stored, the number is 0.
      return QStringLiteral("phoneLink:%1").arg(opening ? opening->serial : 0);
    }
    case ImportBodyKind::cloudBrowser:
    case ImportBodyKind::sources:
      break;
  }
  return shown();
}

void ImportBody::openPhone(const QString& peer) {
  // Anything but exactly "iphone", in lower case, selects Android.
  openPhoneLink(
      c_, PhoneLinkOpening{peer == QLatin1String("iphone") ? SharePeer::iphone : SharePeer::android, {}});
}

}  // namespace qlm
