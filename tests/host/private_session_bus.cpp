// The private session bus of the media-control tests, for the tests of the real program.
#include "core/platform/private_session_bus.cpp"
