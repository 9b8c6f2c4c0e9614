// FTN.CFG of the site (formats/ftn_settings.h), read once a run: whether
// the board is on a network, and where its mailer's folders are.
#pragma once

#include "formats/ftn_settings.h"

namespace bbs {

// The settings, or nullptr when the board is on no network: no FTN.CFG, or
// one that lacks a setting the network needs. The lines not understood
// and the settings missing are said on the standard error at the first
// run of the program, not after every call.
const formats::FtnSettings* SiteFtnSettings();

// The folder beside inbound where the packets go that cannot be tossed.
std::string BadFolder(const formats::FtnSettings& settings);

}  // namespace bbs
