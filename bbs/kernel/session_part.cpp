#include "bbs/kernel/session_part.h"

#include <algorithm>
#include <vector>

namespace bbs {

namespace {

// Built on first use, so before the first part and gone after the last.
std::vector<SessionPart*>& Parts() {
  static std::vector<SessionPart*> parts;
  return parts;
}

}  // namespace

SessionPart::SessionPart() { Parts().push_back(this); }

SessionPart::~SessionPart() { std::erase(Parts(), this); }

void ResetSessionParts() {
  for (SessionPart* part : Parts()) part->Reset();
}

}  // namespace bbs
