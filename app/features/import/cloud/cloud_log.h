#pragma once
// The console lines of the cloud code. Every line begins with its area ("cloud: ",
// "cloud sign-in: ", "token store: ") and never carries a token, a code or a client secret.

#include <QLoggingCategory>

namespace qlm {

Q_DECLARE_LOGGING_CATEGORY(cloudLog)

}  // namespace qlm
