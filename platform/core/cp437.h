// Code page 437 for the local screen and the callers' terminals: the
// tables live with the byte layouts (formats/cp437.h), which need them too.
#pragma once

#include "formats/cp437.h"

namespace platform {

using formats::Cp437ToUnicode;
using formats::EncodeUtf8;
using formats::GlyphUtf8;
using formats::UnicodeToCp437;

}  // namespace platform
