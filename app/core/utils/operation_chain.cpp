/*
 * Starts the chain with a finished future, so the first operation need not wait.
 */
#include "core/utils/operation_chain.h"

namespace qlm {

OperationChain::OperationChain() {
  QPromise<void> started;
  started.start();
  started.finish();
  tail_ = started.future();
}

}  // namespace qlm
