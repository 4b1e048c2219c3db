#pragma once
// This computer's IPv4 addresses as a phone on the same network would reach them: private
// addresses (home and office networks, hotspots) first, then the others; never loopback or
// link-local (169.254.*) addresses, which no phone can reach.

#include <QStringList>

namespace qlm {

/// The addresses of every network interface, in the order the system reports them, sorted as
/// above. Empty on a computer without a usable network.
QStringList localNetworkAddresses();

/// The rule on its own: `listed` (dotted IPv4 texts, loopback and link-local already left out)
/// with the private ones first and 169.254.* dropped, each group in its order; duplicates stay.
QStringList orderLocalAddresses(const QStringList& listed);

}  // namespace qlm
