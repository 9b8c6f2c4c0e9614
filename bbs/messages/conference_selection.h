// The conferences a reading covers: the global or selective choice that
// sets CONFSEL, the numbered list of the conferences open to the caller,
// and the labels the reader and the scan show for a conference field.
#pragma once

#include <string>
#include <string_view>

#include "bbs/kernel/steps.h"

namespace bbs {

// "Select (G)lobal/(S)elective Search, <CR>=Quit => ", then back to the
// caller, which goes on with the chosen conferences (Enter at the first
// question goes to the main menu instead).
Step SelectConferences();
// Chooses every conference, private mail included, that the caller's level opens.
void SelectAllConferences();
// The numbered list of conferences 1..NCONF open to the caller.
void ListConferences();

// Whether a header's conference field names a chosen conference (a value
// outside 0..NCONF names none).
bool ConferenceSelected(int conference);
// The name of public conference `conference`, "" when there is none such.
std::string ConferenceName(int conference);
// A header's conference field as shown: `marked` for -1, "Private Mail" for
// 0, otherwise the conference's name.
std::string ConferenceLabel(int conference, std::string_view marked);

}  // namespace bbs
