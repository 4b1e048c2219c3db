/*
 * Forwards the two calls of the root interface to SmtcService; the interface's properties are
 * constants in the header.
 */
#include "core/platform/mpris_root_adaptor.h"

#include "core/platform/smtc_service.h"

namespace qlm {

MprisRootAdaptor::MprisRootAdaptor(QObject* exported, SmtcService& service)
    : QDBusAbstractAdaptor(exported), service_(service) {}

void MprisRootAdaptor::Raise() { service_.raise(); }
void MprisRootAdaptor::Quit() { service_.quit(); }

}  // namespace qlm
