// The widget side of the per-form layout files: a form's window position,
// size and state, and the hand-over of each grid's saved layout as plain
// values (the grid applies them itself). The form's file is named by the
// form's objectName(). Positions and sizes are stored in twips.
#pragma once

#include "formini.h"

#include <QRect>
#include <QString>
#include <functional>

class QWidget;

// Applies the saved position (Left/Top only when greater than 0) and, unless
// bPosOnly, size (never below the least its window can be resized to) and
// window state; then hands each grid of the form to the
// registered grid loader. A missing file leaves the form as designed. A form
// not shown yet gets the same layout again on the frame inside the main
// window that it is shown in.
void LoadFormIni(QWidget* form, bool bPosOnly = false, const QString& sSuffix = {});
// Saves state, and position and size unless maximized (the size the user
// left, down to the least its window can be resized to); a hidden or
// minimized form writes nothing.
void SaveFormIni(QWidget* form, const QString& sSuffix = {});

// A grid's saved layout: column widths for columns 1..lastCol, cell font size
// (header row stays at 10), row height and header row height.
FormIni::GridLayout LoadSpreadIni(const QString& sGridName, int lastCol, const QString& sFile);
// Saves one column's width; nothing when the grid is not visible.
void SaveSpreadColWidth(const QString& sFormName, const QString& sGridName, bool bGridVisible, int col,
                        double width, const QString& sSuffix = {});
// Saves one key (FontSize, RowHeight) of the grid's _General section; a
// failure shows the standard fault box.
void SaveSpreadIni_Gn(const QString& sFormName, const QString& sGridName, const QString& sKey,
                      const QString& sValue, const QString& sSuffix = {});
// Deletes the form's file ("form name + suffix"); nothing when there is none.
void DelFormIni(const QString& sFormNameAndSuffix);

// A widget counts as a grid when its class name (without namespace), in
// capitals, is "VASPREAD" or "FPSPREAD", or when it has the dynamic property
// "tovanSpread" set to true.
bool IsSpreadWidget(const QWidget* w);
// The grid services register how a grid applies its saved layout from a file.
using SpreadIniLoader = std::function<void(QWidget* grid, const QString& sFile)>;
void SetSpreadIniLoader(SpreadIniLoader loader);

// The calling protocol of the forms: record the geometry after LoadFormIni and
// save at unload only when it changed.
struct FormGeometryMark {
    QRect geometry;
};
FormGeometryMark RecordFormGeometry(QWidget* form);
bool FormGeometryChanged(QWidget* form, const FormGeometryMark& mark);
