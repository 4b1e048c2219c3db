#pragma once
// The listed fields of a track: every property in schema order except `lastPlayedProgress`. A
// change of one of them is a change that track lists show; saved progress alone is not.

#include <QStringList>

namespace qlm {

/// The 18 listed field names, computed once from the schema.
const QStringList& listedTrackFields();
bool isListedTrackField(const char* name);

}  // namespace qlm
