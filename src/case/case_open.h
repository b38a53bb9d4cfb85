#pragma once

#include <string_view>

#include "case/case_file.h"
#include "case/case_record.h"

// The record field a value box of the input screen writes, from the box's numeric value (in the
// box's unit: inches, percent, microsips, acres). False for a name that is no such box.
bool applyBoxValue(CaseRecord& r, std::string_view box, double value);

// Open without the screen: the record as the input screen leaves it after Open. The file's fields
// as read (the boxes show them in their pictures, but the record keeps every digit), the last
// rate, the producing time and the derivative spacing 0.2; results of the previous case are
// forgotten.
void openCaseContents(CaseRecord& r, const CaseFileContents& file);
