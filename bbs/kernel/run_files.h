// The devices and files that stay open for the whole run, by the slot
// that holds each. Short-lived files (the scratch slot) are read whole or
// appended in one go by the routines that use them.
#pragma once

#include <memory>

#include "platform/core/console.h"
#include "platform/core/files.h"
#include "platform/core/line.h"

namespace bbs {

inline std::unique_ptr<platform::Line> COMPORT;      // slot 1: the serial port
inline std::unique_ptr<platform::Console> SCREEN;    // slot 2: the local screen
inline platform::RecordFile USERFILE;                // slot 4: KORVOUSR.HDR
inline platform::RecordFile MSGHEADERS;              // slot 5: KORVOMSG.HDR
inline platform::RecordFile MSGTEXT;                 // slot 6: KORVOMSG.DAT
inline platform::AppendFile ACTIVITYLOG;             // slot 8: ACTIVITY.LOG
inline platform::AppendFile NEWUSERLOG;              // slot 9: NEWUSER.LOG

// Reads the configuration, opens the record files and the activity log,
// reads the last entry of the callers list and loads the jokes.
void OpenFiles();
// Closes every open file and the serial port (hanging the modem up), and
// stamps a clean end (StampCleanEnd). The console stays, so the local
// screen survives until the next run takes it.
void CloseAllFiles();
// Closes the serial port: data-terminal-ready drops and the modem hangs up.
void ClosePort();

// The whole text file at a DOS path, or nullopt (ERRNUM 53) when missing.
std::optional<std::string> ReadTextFile(const std::string& dosPath);

}  // namespace bbs
