// The board's one error policy, keyed by the failure's condition code.
#pragma once

namespace bbs {

inline constexpr int kFileNotFound = 53;
inline constexpr int kBadFileNumber = 52;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kDiskFull = 61;
inline constexpr int kIllegalFunctionCall = 5;

// A failure that reaches the step loop: 57 and 62 repeat the step (at most
// kStepRepeats times, then restart), 61 tells the caller the disk is full
// and restarts, every other code restarts. The skipped failures (53, 52)
// never get this far: the file helpers skip them where they happen.
inline constexpr int kStepRepeats = 3;

// Records a skipped failure (a missing file, a slot not open) in ERRNUM.
void NoteSkippedFailure(int code);

}  // namespace bbs
