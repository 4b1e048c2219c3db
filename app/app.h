#pragma once
// The application root: runs the start-up sequence and shows the root element in the engine's
// window.

#include <QObject>
#include <QStringList>

namespace qlm {

class Engine;

class App : public QObject {
  Q_OBJECT
 public:
  App(Engine& engine, QStringList arguments, QObject* parent = nullptr);

  void start();

 private:
  Engine& engine_;
  QStringList arguments_;
};

}  // namespace qlm
