// Printing a form's report to a PDF through the preview and its print dialog,
// headless, and reading the printed text back (pdftotext).
#pragma once

#include <QString>
#include <functional>

class TestEnv;

namespace testprint {

// Text without blanks and other spacing: a PDF's text may turn blanks into
// other characters, so both sides of a comparison are squeezed.
QString Squeeze(const QString& s);

// Runs print (a click on the form's print button or its F7) with the preview
// printing to <home>/<name>.pdf and the print dialog confirmed; returns the
// PDF's text as pdftotext -layout gives it (empty, with a warning, on failure).
QString PrintedPdfText(TestEnv& env, const QString& name, const std::function<void()>& print);

}  // namespace testprint
