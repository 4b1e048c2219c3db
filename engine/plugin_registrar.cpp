/*
 * Forwards to the engine's messenger, here because the header only forward-declares Engine.
 */
#include "engine/plugin_registrar.h"

#include "engine/engine.h"

namespace qlm {

BinaryMessenger& PluginRegistrar::messenger() { return engine_.messenger(); }

}  // namespace qlm
