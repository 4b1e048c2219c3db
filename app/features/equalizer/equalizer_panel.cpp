/*
 * Mirrors the equalizer controller for QML and passes the user's edits back to it. Most properties
 * read the controller directly, while live_ and presets_ keep the values last announced, so that
 * their signals fire only on a real difference. Edits return no result here: the controller's
 * stateChanged brings the new values back. Saving and deleting presets run as coroutines that wait
 * for a dialog.
 */
#include "features/equalizer/equalizer_panel.h"

#include <QPointer>

#include "core/di/qml_container.h"
#include "core/l10n/l10n.h"
#include "core/l10n/tr.h"
#include "core/ui/background_task.h"
#include "core/ui/dialog_service.h"
#include "core/utils/guarded.h"
#include "core/utils/log_categories.h"
#include "core/utils/task.h"

namespace qlm {

EqualizerPanel::EqualizerPanel(ProviderContainer& c) : c_(c), eq_(c.read(eqControllerProvider)) {
  // Both remembered values are filled before any signal is connected, so the first notification is
  // compared with the real starting state.
  live_ = live();
  presets_ = presetChips();
  connect(&eq_, &EqController::stateChanged, this, [this] {
    emit stateChanged();
    followPresets();
    followLive();
  });
  connect(&c.read(eqAvailableProvider), &EqAvailable::changed, this, [this] {
    emit availableChanged();
    followLive();
  });
  // Chip titles are translated when the list is built, so a change of language can alter the chips
  // while the controller's state stays the same.
  connect(&L10n::instance(), &L10n::changed, this, &EqualizerPanel::followPresets);
  connect(&c.read(equalizerPanelShiftProvider), &StateCellBase::changed, this, &EqualizerPanel::shiftChanged);
}

EqualizerPanel* EqualizerPanel::create(QQmlEngine*, QJSEngine* js) {
  return qmlSingletonFrom(js, equalizerPanelProvider);
}

bool EqualizerPanel::available() const { return c_.read(eqAvailableProvider).get(); }

void EqualizerPanel::followLive() {
  // Switching on while the engines lack the filters changes isOn but not live, so nothing is
  // announced.
  if (live() == live_) return;
  // Stored before the signal, so a handler that leads back here finds nothing new.
  live_ = live();
  emit liveChanged();
}

QList<double> EqualizerPanel::gains() const {
  const EqGains gains = eq_.currentGains();
  return {gains.cbegin(), gains.cend()};
}

void EqualizerPanel::followPresets() {
  QVariantList chips = presetChips();
  if (chips == presets_) return;
  presets_ = std::move(chips);
  emit presetsChanged();
}

QVariantList EqualizerPanel::presetChips() const {
  QVariantList out;
  for (const EqPreset& p : eq_.presets()) {
    // The selected flag is part of the chip, so choosing another preset makes the list differ and
    // followPresets announces it.
    out.append(
        QVariantMap{{"id", p.id}, {"title", qlm::tr(p.title)}, {"selected", p.id == eq_.state().presetId}});
  }
  return out;
}

// Announced through presetsChanged, which works because a new selection changes the chips' flags.
bool EqualizerPanel::canDelete() const { return eq_.presetById(eq_.state().presetId).type == EqPreset::user; }

QStringList EqualizerPanel::bandLabels() const {
  // Same order as gains(): the label at an index belongs to the gain at that index.
  return {"31", "62", "125", "250", "500", "1K", "2K", "4K", "8K", "16K"};
}

QPointF EqualizerPanel::shift() const { return c_.read(equalizerPanelShiftProvider).get(); }

void EqualizerPanel::setEnabled(bool on) {
  runInBackground(eq_.setEnabled(on), lcAudio, QStringLiteral("switch the equalizer"));
}

void EqualizerPanel::applyPreset(const QString& id) {
  runInBackground(eq_.applyPreset(id), lcAudio, QStringLiteral("apply a preset"));
}

// One decimal and a point in every language: 2.46 becomes "2.5 dB".
QString EqualizerPanel::decibelText(double value) const { return QString::number(value, 'f', 1) + " dB"; }

void EqualizerPanel::savePreset() {
  runInBackground(savePresetFlow(), lcAudio, QStringLiteral("save a preset"));
}

void EqualizerPanel::deletePreset() {
  runInBackground(deletePresetFlow(), lcAudio, QStringLiteral("delete a preset"));
}

void EqualizerPanel::move(QPointF delta, QSizeF window, QSizeF panel) {
  if (panel.isEmpty()) return;
  PanelShiftCell& cell = c_.read(equalizerPanelShiftProvider);
  // The shift is kept in the provider's cell, not in this object; the cell's own change signal
  // reaches QML as shiftChanged.
  cell.set(movedPanelShift(cell.get(), delta, window, panel));
}

QString EqualizerPanel::presetNameError(const QString& name, const QList<EqPreset>& presets) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return qlm::tr("Enter a name.");
  for (const EqPreset& p : presets) {
    // Only the typed name is trimmed, so " rock " collides with a stored "Rock". The title is
    // compared untranslated.
    if (p.title.compare(trimmed, Qt::CaseInsensitive) == 0) return qlm::tr("A preset with that name exists.");
  }
  return {};
}

Task<> EqualizerPanel::savePresetFlow() {
  TextPrompt prompt;
  prompt.title = qlm::tr("Save Preset");
  prompt.hint = qlm::tr("Preset name");
  prompt.confirmLabel = qlm::tr("Save");
  // The prompt may outlive the panel: its validator holds the controller alone, and only weakly.
  prompt.validate = [eq = QPointer<const EqController>(&eq_)](const QString& text) {
    // Once the controller is gone there is nothing to compare with, so the text counts as having
    // no error.
    return eq ? presetNameError(text, eq->presets()) : QString();
  };
  const std::optional<QString> name =
      co_await guarded(this, c_.read(dialogServiceProvider).textPrompt(prompt));
  // The name is checked again because the presets may have changed while the prompt was open, and
  // the validator accepts anything without a controller.
  if (!name || !presetNameError(*name, eq_.presets()).isEmpty()) co_return;
  // Saved trimmed, the same form that was checked for duplicates.
  co_await eq_.saveUserPreset(name->trimmed());
}

Task<> EqualizerPanel::deletePresetFlow() {
  // A copy taken before asking: if the selection changes while the dialog is open, the preset
  // named in the question is still the one deleted.
  const EqPreset preset = eq_.presetById(eq_.state().presetId);
  if (preset.type != EqPreset::user) co_return;
  const QString title = qlm::tr("Delete \"%@\"?", QVariantList{preset.title});
  const bool confirmed =
      co_await guarded(this, c_.read(dialogServiceProvider).confirm(title, qlm::tr("Delete")));
  if (confirmed) co_await eq_.deleteUserPreset(preset.id);
}

}  // namespace qlm
