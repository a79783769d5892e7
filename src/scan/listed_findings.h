// The findings list as Remove reads it: the rows in the order shown, and
// which of them the user selected. Read only; the main window implements it
// over its list, the tests over a vector.
//
// Error model: At answers only for an index below Count(); what an
// implementation throws passes through.
#pragma once

#include <cstddef>

#include "scan/finding.h"

namespace scan {

class IListedFindings {
public:
    virtual ~IListedFindings() = default;

    virtual size_t FindingCount() const = 0;
    virtual const TFinding& FindingAt(size_t index) const = 0;
    virtual bool IsFindingSelected(size_t index) const = 0;
    virtual size_t SelectedFindingCount() const = 0;
};

}  // namespace scan
