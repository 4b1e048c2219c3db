#pragma once
// What a native plug-in is given when it registers with the engine: its name and the engine's
// messenger, window and QML engine. One registrar per plug-in name, owned by the engine.

#include <QString>

namespace qlm {

class BinaryMessenger;
class Engine;

class PluginRegistrar {
 public:
  PluginRegistrar(QString pluginName, Engine& engine) : pluginName_(std::move(pluginName)), engine_(engine) {}
  PluginRegistrar(const PluginRegistrar&) = delete;
  PluginRegistrar& operator=(const PluginRegistrar&) = delete;

  const QString& pluginName() const { return pluginName_; }
  Engine& engine() { return engine_; }
  BinaryMessenger& messenger();

 private:
  QString pluginName_;
  Engine& engine_;
};

}  // namespace qlm
