#pragma once
// What a call across the terminal's edge hands back (the HTTP client, the
// management API and discovery, the readers of the server's bodies): the value,
// or the step that failed and a text for the log. One type, so that no caller
// has to tell an empty answer from a failure or catch what a reader raises.

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace tools {

enum class FailedStep {
  kUrl,  // the address cannot be asked: no known scheme, no host:port
  kResolve,
  kConnect,
  kWrite,
  kRead,
  kShutdown,
  kAnswer,  // the peer answered, and its answer says it failed or has nothing
  kParse,   // the text is not JSON or XML
  kFields,  // a field of the wrong type, or a required one missing
};

// The step's own name, as the HTTP client's failure texts begin.
const char* StepName(FailedStep step);

struct Failure {
  FailedStep step;
  std::string text;
};

template <typename T = void>
class Outcome {
 public:
  Outcome(T value) : m_value(std::move(value)) {}
  Outcome(Failure failure) : m_value(std::move(failure)) {}

  explicit operator bool() const { return std::holds_alternative<T>(m_value); }
  const T& operator*() const& { return std::get<T>(m_value); }
  T&& operator*() && { return std::get<T>(std::move(m_value)); }
  const T* operator->() const { return &std::get<T>(m_value); }
  T ValueOr(T fallback) const { return *this ? **this : std::move(fallback); }

  const Failure& Why() const { return std::get<Failure>(m_value); }
  bool FailedAt(FailedStep step) const { return !*this && Why().step == step; }

 private:
  std::variant<T, Failure> m_value;
};

// For a reader that fills its caller's record: done, or why not.
template <>
class Outcome<void> {
 public:
  Outcome() = default;
  Outcome(Failure failure) : m_failure(std::move(failure)) {}

  explicit operator bool() const { return !m_failure; }
  const Failure& Why() const { return *m_failure; }
  bool FailedAt(FailedStep step) const { return m_failure && m_failure->step == step; }

 private:
  std::optional<Failure> m_failure;
};

}  // namespace tools
