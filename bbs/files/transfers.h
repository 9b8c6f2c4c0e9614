// Downloads and uploads through the transfer driver DSZ, and the
// description line every upload adds to the file directory.
#pragma once

#include <string>
#include <string_view>

#include "bbs/kernel/steps.h"

namespace bbs {

Step DownloadFiles();
Step UploadFiles();

// The protocol key X, Y, Z or A (abort), asked until one is typed.
char AskProtocol(std::string_view prompt);
// Sends `name` of `directory` under `protocol`: true when the driver
// reported the whole transfer done. A lost carrier ends the call here.
bool SendFromDirectory(char protocol, const std::string& directory, const std::string& name);
// Receives into `directory` under `protocol` (XMODEM stores `name`, the
// others take the sender's names): true when the driver reported it done.
bool ReceiveIntoDirectory(char protocol, const std::string& directory, const std::string& name);

}  // namespace bbs
