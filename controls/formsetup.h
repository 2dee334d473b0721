// Set-up and value checks the data forms share: the caption suffix, icon and
// colour theme of a form, the report title cut, and the resident
// registration number check before a person is saved.
#pragma once

#include <QString>

class QWidget;

// Appends " (<form name>)" to the caption when bShowName, gives the form the
// main window's icon when bSetIcon, and with the colour theme on recolours
// the field-label panels (labels and frames that fill their background):
// back colour 8421376 becomes 12180665 with fore colour 9844483 for a caption
// beginning with "*" (else 407299); back colour 9613499 becomes 13468813
// with fore colour 16777214. Buttons get the default mouse pointer.
void StyleForm(QWidget* frm, bool bSetIcon, bool bShowName);
// Wraps the application's style once, before the first window: a focused
// drop-down list shows a frame (the required yellow ones too), and a list
// closes at once instead of flashing the chosen entry, so that nothing typed
// right after Enter goes to the closing list.
void InstallControlStyle();
// The text before the first occurrence of sMark without its last character
// (the "(" of a " (FR…)" ending), trimmed: a caption's printable title.
// sSource when the mark is not in it ("" when it stands first).
QString CutBeforeMark(const QString& sSource, const QString& sMark);
// True when the number may be saved: valid, empty, or the user answered Yes
// to saving it anyway.
bool IDNo_Check2(const QString& sIDNo);
