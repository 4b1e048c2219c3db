#pragma once
// The one entry point that the application library exports and the engine calls once it has
// loaded the library: the engine, and the host's command-line arguments after the program path
// (argv[1..]) as NUL-terminated UTF-8 texts in their order. The texts live only during the call.
// The entry point starts the application and returns; it must not throw.

namespace qlm {
class Engine;
}

extern "C" {
typedef void (*QlmAppEntryPoint)(qlm::Engine* engine, int argc, const char* const* argv);
void qlm_app_main(qlm::Engine* engine, int argc, const char* const* argv);
}

namespace qlm {
inline constexpr char kAppEntryPointName[] = "qlm_app_main";
}
