// The escape decoder as it was before runs were copied in bulk (reference
// for the differential test only).
#pragma once

#include "text/text.h"

namespace yz::testing::reference {

Text UnescapeText(const Text& text);
Text DecodePercentEscapes(const Text& text);

}  // namespace yz::testing::reference
