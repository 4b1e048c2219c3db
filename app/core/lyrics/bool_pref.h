#pragma once
// A true-or-false setting bound to one preference key, for screens to watch: its state is the
// stored value (false when absent), and `set` writes the new value into the preference store at
// once (not through the gathering writer) and then makes it the state.
//
// UI thread only.

#include <QObject>
#include <QString>
#include <memory>

namespace qlm {

class PreferenceStore;

class BoolPref : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool value READ value WRITE set NOTIFY valueChanged)
 public:
  BoolPref(std::shared_ptr<PreferenceStore> store, QString key, QObject* parent = nullptr);

  const QString& key() const { return key_; }
  bool value() const { return value_; }
  /// Stores the value and makes it the state; a failed write is logged, the state changes anyway.
  void set(bool value);

 signals:
  void valueChanged(bool value);

 private:
  std::shared_ptr<PreferenceStore> store_;
  QString key_;
  bool value_;
};

}  // namespace qlm
