#pragma once

#include <string>

#include "case/case_record.h"
#include "case/interpretation.h"
#include "report/report_pdf.h"
#include "typecurve/typecurve_match.h"

// The report of a case and its interpretation, made from them alone: each analysis is done again
// from its picks, as Open does on the screens, and each plot drawn anew at the page's size. The
// screens' File > "Report..." and the headless command make it alike, so both write the same
// report. Qt Gui only (the plots' drawing); needs a QGuiApplication.
//
// `r` is the case as read from its file; `note` (when not empty) heads each analysis's results,
// for picks made on other data. `curves` gives the type-curve files.
ReportContent caseReport(CaseRecord r, const Interpretation& in, const std::string& note,
                         const CurveSource& curves);

// The text of a number as the report writes it: the general form without its leading blank.
std::string reportNumber(double v);
