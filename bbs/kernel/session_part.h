// The state a subsystem keeps for one run. Every run starts from the same
// values: a fresh execution of the program gives them after each call, and
// InitGlobals resets every part so that a run inside a test process starts
// as cleanly.
#pragma once

namespace bbs {

class SessionPart {
 public:
  SessionPart(const SessionPart&) = delete;
  SessionPart& operator=(const SessionPart&) = delete;
  // Back to the values every run starts with.
  virtual void Reset() = 0;

 protected:
  SessionPart();
  ~SessionPart();
};

// One subsystem's values (an aggregate with the start values as its
// member initializers), reset by assigning them afresh.
template <typename Values>
class SessionState : public Values, public SessionPart {
 public:
  SessionState() = default;
  void Reset() override { static_cast<Values&>(*this) = Values{}; }
};

// Resets every part there is, whichever subsystem it belongs to.
void ResetSessionParts();

}  // namespace bbs
