#pragma once
// The failure of reading a request or writing its answer: the peer went away, fell silent for too
// long, sent more than the server accepts, or sent a body that breaks the framing it announced.
// Thrown by HttpRequest and HttpResponse into the request handler; the server turns it into the
// right status when the answer has not begun, and closes the connection otherwise.

#include <stdexcept>
#include <string>

namespace qlm {

class HttpStreamError : public std::runtime_error {
 public:
  enum class Kind { closed, timedOut, tooLarge, malformed };

  HttpStreamError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

}  // namespace qlm
