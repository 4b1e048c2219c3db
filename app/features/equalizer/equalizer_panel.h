#pragma once
// The equalizer panel's view of the equalizer (QML `EqualizerPanel`): the state of EqController
// as QML-readable properties, the preset chips, the edits the panel forwards, the save and
// delete prompts of user presets, and the panel's place in the window. Rules live here and in
// the controller; the panel's QML only lays out and binds.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointF>
#include <QVariantList>

#include "core/di/provider.h"
#include "core/playback/eq_controller.h"
#include "core/utils/task.h"
#include "features/equalizer/panel_shift.h"

class QQmlEngine;
class QJSEngine;

namespace qlm {

class EqualizerPanel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool isOn READ isOn NOTIFY stateChanged)
  /// The engines took the equalizer's filters; while false the switch and the controls are inert.
  Q_PROPERTY(bool available READ available NOTIFY availableChanged)
  /// The controls react: switched on and available.
  Q_PROPERTY(bool live READ live NOTIFY liveChanged)
  /// The ten gains of the selected preset, lowest band first. A list of reals, not a
  /// QVariantList: QML binds a QVariantList property to a `list<real>` as an empty list.
  Q_PROPERTY(QList<double> gains READ gains NOTIFY stateChanged)
  Q_PROPERTY(double preamp READ preamp NOTIFY stateChanged)
  Q_PROPERTY(double bass READ bass NOTIFY stateChanged)
  Q_PROPERTY(double treble READ treble NOTIFY stateChanged)
  /// [{id, title (translated), selected}] in display order.
  Q_PROPERTY(QVariantList presets READ presets NOTIFY presetsChanged)
  Q_PROPERTY(QString selectedPresetId READ selectedPresetId NOTIFY stateChanged)
  /// "Delete" is offered for a user preset, "Save Preset" for the custom curve.
  Q_PROPERTY(bool canDelete READ canDelete NOTIFY presetsChanged)
  Q_PROPERTY(bool canSave READ canSave NOTIFY stateChanged)
  Q_PROPERTY(QStringList bandLabels READ bandLabels CONSTANT)
  /// The offset from the window's centre, as stored (the frame clamps it to the window).
  Q_PROPERTY(QPointF shift READ shift NOTIFY shiftChanged)

 public:
  explicit EqualizerPanel(ProviderContainer& c);
  static EqualizerPanel* create(QQmlEngine*, QJSEngine* js);

  bool isOn() const { return eq_.state().isOn; }
  bool available() const;
  bool live() const { return isOn() && available(); }
  QList<double> gains() const;
  double preamp() const { return eq_.state().preamp; }
  double bass() const { return eq_.state().bass; }
  double treble() const { return eq_.state().treble; }
  QVariantList presets() const { return presets_; }
  QString selectedPresetId() const { return eq_.state().presetId; }
  bool canDelete() const;
  bool canSave() const { return eq_.state().presetId == kCustomPresetId; }
  QStringList bandLabels() const;
  QPointF shift() const;

  Q_INVOKABLE void setEnabled(bool on);
  Q_INVOKABLE void applyPreset(const QString& id);
  Q_INVOKABLE void setBandGain(int band, double gain) { eq_.setBandGain(band, gain); }
  Q_INVOKABLE void setPreamp(double db) { eq_.setPreamp(db); }
  Q_INVOKABLE void setBass(double amount) { eq_.setBass(amount); }
  Q_INVOKABLE void setTreble(double amount) { eq_.setTreble(amount); }
  /// "2.5 dB", the tone cards' value.
  Q_INVOKABLE QString decibelText(double value) const;

  /// Asks for a name and stores the custom curve under it.
  Q_INVOKABLE void savePreset();
  /// Asks, then deletes the selected user preset.
  Q_INVOKABLE void deletePreset();

  /// Moves the panel by a drag delta of its header, within a window of `window` size, once the
  /// panel's own size is known (before it is laid out the delta is ignored).
  Q_INVOKABLE void move(QPointF delta, QSizeF window, QSizeF panel);
  Q_INVOKABLE QPointF clampedShift(QPointF shift, QSizeF window, QSizeF panel) const {
    return clampPanelShift(shift, window, panel);
  }

  /// Why `name` cannot title a new preset ("Enter a name.", "A preset with that name exists.",
  /// translated), or an empty text. Stored titles are compared, ignoring case, after trimming.
  static QString presetNameError(const QString& name, const QList<EqPreset>& presets);

  Task<> savePresetFlow();
  Task<> deletePresetFlow();

 signals:
  void stateChanged();
  void presetsChanged();
  void availableChanged();
  void liveChanged();
  void shiftChanged();

 private:
  void followLive();
  /// Announces the chips only when they changed, so that a tone slider's drag does not rebuild
  /// (and scroll back) the strip.
  void followPresets();
  QVariantList presetChips() const;

  ProviderContainer& c_;
  EqController& eq_;
  bool live_ = false;
  QVariantList presets_;
};

inline const Provider<EqualizerPanel> equalizerPanelProvider{
    "equalizerPanelProvider", [](ProviderContainer& c) { return std::make_shared<EqualizerPanel>(c); }};

}  // namespace qlm
