// Printing a form's report to a PDF through the preview and its print dialog,
// headless, and reading the printed text back (pdftotext).
#pragma once

#include <QString>
#include <functional>

class TestEnv;

namespace testprint {

// The text with every run of blanks made one blank, at line ends none: pdftotext
// -layout spreads a wide gap (between cells, or a run of blanks in a cell) over
// several blanks, so both sides of a comparison are put in this form. Nothing else
// changes: a blank missing or read back as another character still fails.
QString OneBlank(const QString& s);

// Runs print (a click on the form's print button or its F7) with the print
// dialog confirmed and the job the printer gets written to <home>/<name>.pdf;
// returns the PDF's text as pdftotext -layout gives it (empty,
// with a warning, on failure).
QString PrintedPdfText(TestEnv& env, const QString& name, const std::function<void()>& print);

}  // namespace testprint
