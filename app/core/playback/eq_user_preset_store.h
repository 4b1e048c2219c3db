#pragma once
// The user's equalizer presets in the preference "eq_user_presets_v1": a JSON array of presets,
// written at once on every change. A stored list that is partly unreadable keeps its readable
// presets and drops the others with one console line; nothing here blocks start-up.
// UI thread only.

#include <QCoroTask>
#include <QList>

#include "core/playback/eq_preset.h"
#include "core/prefs/preference_store.h"
#include "core/utils/task.h"

namespace qlm {

class EqUserPresetStore {
 public:
  static constexpr const char* kKey = "eq_user_presets_v1";
  /// Presets beyond this many are dropped on reading, as a guard against a damaged value.
  static constexpr int kMaxPresets = 1000;

  /// `store` must outlive this object.
  explicit EqUserPresetStore(PreferenceStore& store) : store_(store) {}

  /// The readable stored presets, in stored order.
  QList<EqPreset> load() const;
  /// Replaces the stored list; completes when the file is written, throws FileError otherwise.
  Task<> save(QList<EqPreset> presets);

  /// The readable presets of a stored text, and how many entries were dropped.
  struct Parsed {
    QList<EqPreset> presets;
    int dropped = 0;
    bool readable = true;  ///< false when the text is not a JSON array at all
  };
  static Parsed parse(const QString& text);

 private:
  PreferenceStore& store_;
  // The last text read and its presets, so that a damaged value is reported once, not per listing.
  mutable QString parsedText_;
  mutable QList<EqPreset> parsed_;
};

}  // namespace qlm
