/*
 * Gives each FailedStep the lowercase name that failure texts begin with.
 */
#include "tools/Outcome.h"

namespace tools {

const char* StepName(FailedStep step) {
  switch (step) {
    case FailedStep::kUrl: return "url";
    case FailedStep::kResolve: return "resolve";
    case FailedStep::kConnect: return "connect";
    case FailedStep::kWrite: return "write";
    case FailedStep::kRead: return "read";
    case FailedStep::kShutdown: return "shutdown";
    case FailedStep::kAnswer: return "answer";
    case FailedStep::kParse: return "parse";
    case FailedStep::kFields: return "fields";
  }
  // Reached only by a value outside the listed enumerators, such as one cast from an out-of-range
  // integer.
  return "unknown";
}

}  // namespace tools
