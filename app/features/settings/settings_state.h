#pragma once
// What the settings screen, its advanced page and the language picker read and do (QML
// `SettingsState`). The screens keep no values of their own: every row reads and writes the
// controller that owns its value (the crossfade setting, the display preferences, the language
// controller, the screen flags), and the two flows of "Contact Us" and "About" run here.
//
// One per provider container; UI thread only.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QVariantList>

#include "core/di/provider.h"
#include "core/playback/crossfade_seconds.h"
#include "core/utils/state_cell.h"
#include "features/library/display_prefs.h"

class QQmlEngine;
class QJSEngine;

namespace qlm {

class SettingsState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  /// True while the settings section shows the advanced page.
  Q_PROPERTY(qlm::StateCellBase* advancedOpen READ advancedOpen CONSTANT)
  /// The native name of the current language (the "Languages" row's value).
  Q_PROPERTY(QString languageName READ languageName NOTIFY languageChanged)
  /// The picker's rows, the current language first: [{code, nativeName, subtitle, current}].
  Q_PROPERTY(QVariantList languageRows READ languageRows NOTIFY languageChanged)
  Q_PROPERTY(qlm::CrossfadeSeconds* crossfade READ crossfade CONSTANT)
  /// "Off" or "<n> sec" for the stored crossfade, in the interface language.
  Q_PROPERTY(QString crossfadeText READ crossfadeText NOTIFY crossfadeTextChanged)
  Q_PROPERTY(qlm::DisplayPrefs* display READ display CONSTANT)
  /// Where support mail goes; the "Oops!" alert shows it.
  Q_PROPERTY(QString supportAddress READ supportAddress CONSTANT)

 public:
  explicit SettingsState(ProviderContainer& c, QObject* parent = nullptr);
  static SettingsState* create(QQmlEngine* qml, QJSEngine* js);

  StateCellBase* advancedOpen() const;
  QString languageName() const;
  QVariantList languageRows() const;
  CrossfadeSeconds* crossfade() const;
  QString crossfadeText() const;
  DisplayPrefs* display() const;
  QString supportAddress() const;

  /// Opens the floating equalizer over the window.
  Q_INVOKABLE void openEqualizer();
  Q_INVOKABLE void openAdvanced();
  Q_INVOKABLE void closeAdvanced();

  /// A tap on the picker's row of `code`: another language becomes the interface language (the
  /// picker stays open); the current one changes nothing. True when the picker should close.
  Q_INVOKABLE bool pickLanguage(const QString& code);

  /// The crossfade slider: its value text, and a move, stored as whole seconds.
  Q_INVOKABLE QString crossfadeLabel(double seconds) const;
  Q_INVOKABLE void setCrossfade(double seconds);

  /// The "Contact Us" and "About" rows, for the settings screen `screen` (it counts as shown while
  /// it exists and is visible). Return at once.
  Q_INVOKABLE void contactUs(QObject* screen);
  Q_INVOKABLE void showAbout(QObject* screen);

 signals:
  void languageChanged();
  void crossfadeTextChanged();

 private:
  ProviderContainer& c_;
};

inline const Provider<SettingsState> settingsStateProvider{
    "settingsStateProvider", [](ProviderContainer& c) { return std::make_shared<SettingsState>(c); }};

}  // namespace qlm
