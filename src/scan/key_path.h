// Key paths as the registry cursor and the findings write them: absolute,
// with a leading backslash ("\Software\App", "\" for a root itself). The rule
// for that backslash is the one of base/registry_names.h, named here for the
// scan as well.
//
// Error model: as base/registry_names.h (only AddLeadingBackslash allocates).
#pragma once

#include "base/registry_names.h"

namespace scan {

using base::AddLeadingBackslash;
using base::HasLeadingBackslash;
using base::StripLeadingBackslash;

}  // namespace scan
