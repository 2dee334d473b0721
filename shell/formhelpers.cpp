/*
 * Free functions that forms call to place pop-ups, move the focus, read control text, run menus
 * and dialogs and search combos. Sizes and offsets arrive in twips and are turned into pixels with
 * TwipsPerPixelX and TwipsPerPixelY. ShowPopupMenu builds its menu with BuildPopupMenu and hands
 * it to the runner when one is set; the file and colour dialogs run through the seams. The state
 * kept between calls is the last opened folder and that runner, both held in function-local
 * statics for the life of the process.
 */
#include "formhelpers.h"

#include "appglobals.h"
#include "msgbox.h"
#include "programfolder.h"
#include "seams.h"
#include "textutil.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDropEvent>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QToolButton>
#include <QVariant>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

QString& lastDir()
{
    static QString d;
    return d;
}

// Stays an empty std::function until SetPopupMenuRunner fills it; ShowPopupMenu tests for that and
// then runs the menu itself.
PopupMenuRunner& popupRunner()
{
    static PopupMenuRunner r;
    return r;
}

double dpiX()
{
    QScreen* s = QGuiApplication::primaryScreen();
    // Without a screen 96 is assumed, which keeps the division in TwipsPerPixelX defined and gives
    // 15.
    return s ? s->logicalDotsPerInchX() : 96.0;
}
double dpiY()
{
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->logicalDotsPerInchY() : 96.0;
}

// Leading number of up to two characters: blanks skipped, stops at the first other non-digit.
int commandNumber(const QString& item)
{
    // "12Delete" gives 12 and " 5Print" gives 5. An item without a leading digit gives 0, which
    // ShowPopupMenu also returns for no choice, so usable command numbers start at 1.
    int n = 0;
    for (const QChar c : item.left(2)) {
        if (c == QLatin1Char(' ')) continue;
        if (!c.isDigit()) break;
        n = n * 10 + c.digitValue();
    }
    return n;
}

// Delivers a Tab key press to the focused widget as if typed, so that widget's own Tab handling
// decides where the focus goes. sendEvent returns after delivery, which is why the event can live
// on the stack.
void sendTab(bool forward)
{
    QWidget* fw = QApplication::focusWidget();
    if (!fw) return;
    QKeyEvent ev(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                 forward ? Qt::NoModifier : Qt::ShiftModifier);
    QApplication::sendEvent(fw, &ev);
}

}  // namespace

// An inch has 1440 twips, so a screen at 144 dots per inch gives 10.
double TwipsPerPixelX() { return 1440.0 / dpiX(); }
double TwipsPerPixelY() { return 1440.0 / dpiY(); }

// Tries the widget types in turn and falls back on the "text" property, which serves labels and
// buttons. A null control or one without that property gives an empty string. A spin box's text
// includes its prefix and suffix.
QString ControlText(const QWidget* ctl)
{
    if (!ctl) return {};
    if (auto* e = qobject_cast<const QLineEdit*>(ctl)) return e->text();
    if (auto* c = qobject_cast<const QComboBox*>(ctl)) return c->currentText();
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(ctl)) return s->text();
    if (auto* t = qobject_cast<const QTextEdit*>(ctl)) return t->toPlainText();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(ctl)) return p->toPlainText();
    return ctl->property("text").toString();
}

void SelectActiveText()
{
    QWidget* fw = QApplication::focusWidget();
    if (!fw) return;
    if (auto* e = qobject_cast<QLineEdit*>(fw)) {
        e->selectAll();
    } else if (auto* s = qobject_cast<QAbstractSpinBox*>(fw)) {
        s->selectAll();
    } else if (auto* c = qobject_cast<QComboBox*>(fw)) {
        // A combo that is not editable has no line edit, so there is nothing to select.
        if (c->lineEdit()) c->lineEdit()->selectAll();
    } else if (auto* t = qobject_cast<QTextEdit*>(fw)) {
        t->selectAll();
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(fw)) {
        p->selectAll();
    }
}

// Computes the place in twips and converts it to pixels in the last step. The popup must not be
// null and should already have its final size, since its width and height enter the sums. The
// place is in global coordinates, so the popup is expected to be a top-level window.
void MoveFormNearControl(QWidget* popup, QWidget* anchor, int nHPos, int nVPos, int nXOffset, int nYOffset)
{
    const double tx = TwipsPerPixelX();
    const double ty = TwipsPerPixelY();
    const double pw = popup->width() * tx;
    const double ph = popup->height() * ty;
    double x = 0;
    double y = 0;
    if (!anchor) {
        QScreen* s = popup->screen() ? popup->screen() : QGuiApplication::primaryScreen();
        const QRect g = s ? s->geometry() : QRect(0, 0, 1024, 768);
        x = (g.width() * tx - pw) / 2;
        y = (g.height() * ty - ph) / 2;
    } else {
        const QPoint origin = anchor->mapToGlobal(QPoint(0, 0));
        const double ax = origin.x() * tx;
        const double ay = origin.y() * ty;
        const double aw = anchor->width() * tx;
        const double ah = anchor->height() * ty;
        switch (nHPos) {
        case ppLeft: x = ax; break;
        // Lines up the right edges: an anchor at pixel 100, 50 wide, puts a popup 200 wide at 100
        // - 200 + 50 = -50. The result is not clamped to the screen.
        case ppRight: x = ax - pw + aw; break;
        case ppCenterH: x = ax - (pw - aw) / 2; break;
        default: x = 0; break;
        }
        switch (nVPos) {
        case ppBelow: y = ay + ah; break;
        case ppAbove: y = ay - ph; break;
        case ppCenterV: y = ay - (ph - ah) / 2; break;
        case ppTop: y = ay; break;
        default: y = 0; break;
        }
    }
    popup->move(int(std::lround((x + nXOffset) / tx)), int(std::lround((y + nYOffset) / ty)));
}

void KeyToTab(int nKeyCode)
{
    // These are Windows virtual key codes, not Qt::Key values: in Qt's numbering 38 and 40 are the
    // characters & and (, so a Qt key belongs in the other overload.
    if (nKeyCode == 13 || nKeyCode == 40) sendTab(true);
    else if (nKeyCode == 38) sendTab(false);
}

void KeyToTab(const QKeyEvent* event)
{
    if (!event) return;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down: sendTab(true); break;
    case Qt::Key_Up: sendTab(false); break;
    default: break;
    }
}


bool CheckRequired(QWidget* ctl, const QString& sCaption, bool bZeroIsEmpty)
{
    const QString text = ControlText(ctl);
    // The text is compared untrimmed, so blanks count as filled in, and only an exact "0" counts
    // as zero, not "0.00". A null control reads as empty and is reported as missing.
    const bool missing = text.isEmpty() || (bZeroIsEmpty && text == QLatin1String("0"));
    if (!missing) return false;
    if (!sCaption.isEmpty())
        ShowInfoMsg(QLatin1Char('[') + sCaption + QStringLiteral("]은(는) 필수 입력 사항입니다."),
                    QStringLiteral("필수입력"));
    else
        ShowInfoMsg(QStringLiteral("필수 입력사항을 입력하지 않았습니다."), QStringLiteral("필수입력"));
    // The focus is set after the message has been shown. A control that is disabled or hidden, for
    // instance on another tab page, is left without it, but the result is still true.
    if (ctl && ctl->isEnabled() && ctl->isVisible()) ctl->setFocus();
    return true;
}

void FormFocus(QWidget* form)
{
    if (!form) {
        ShowFaultBox(91, QStringLiteral("Object variable or With block variable not set"),
                     QStringLiteral("FormFocus"), QStringLiteral("Module"), QStringLiteral("modFrmCtrl"));
        return;
    }
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    // For a child window the frame, not the form, carries the minimised state and the stacking
    // order.
    QWidget* win = sub ? static_cast<QWidget*>(sub) : form;
    form->show();
    if (win->isMinimized()) win->showNormal();
    else win->show();
    if (sub && sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
    win->raise();
    if (!sub) win->activateWindow();
    // The focus goes to a control, as a window given the focus hands it on: the
    // one the form focused last, else the first that Tab reaches. The form
    // itself would pass typing and arrow keys on to the window area behind it.
    QWidget* target = form->focusWidget();
    if (!target || target == form) {
        target = nullptr;
        // The focus chain runs through the whole window and comes back round to the form, which
        // ends the loop. It can hold widgets outside the form, hence the ancestor test. The policy
        // is tested as a bit, so StrongFocus passes and ClickFocus does not.
        for (QWidget* w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain()) {
            if (form->isAncestorOf(w) && w->isVisibleTo(form) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
                target = w;
                break;
            }
        }
    }
    (target ? target : form)->setFocus();
}


// The caption starts at the third character, so a one-digit number needs a blank to fill its
// place. "X" followed by "12Delete" gives a greyed "Delete" with data 12; a separator in between
// does not use up the "X". Without a parent the caller must delete the menu.
QMenu* BuildPopupMenu(const QStringList& items, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    bool greyNext = false;
    for (const QString& item : items) {
        if (item == QLatin1String("-")) {
            menu->addSeparator();
            continue;
        }
        if (item == QLatin1String("X")) {
            greyNext = true;
            continue;
        }
        QAction* a = menu->addAction(item.mid(2));
        a->setData(commandNumber(item));
        if (greyNext) {
            a->setEnabled(false);
            greyNext = false;
        }
    }
    return menu;
}

void SetPopupMenuRunner(PopupMenuRunner runner) { popupRunner() = std::move(runner); }

int ShowPopupMenu(QWidget* owner, const QStringList& items)
{
    const QPoint pos = QCursor::pos();
    QMenu* menu = BuildPopupMenu(items, owner);
    int chosen = 0;
    if (popupRunner()) {
        chosen = popupRunner()(menu, pos);
    } else {
        QAction* a = menu->exec(pos);
        // The action belongs to the menu, so its number is read before the menu is deleted. A menu
        // dismissed without a choice gives null and so 0.
        chosen = a ? a->data().toInt() : 0;
    }
    delete menu;
    return chosen;
}

QString LastOpenDir() { return lastDir(); }
void ResetLastOpenDir() { lastDir().clear(); }

QString ShowOpenDialog(QWidget* parent, const QString& sTitle, const QString& sFileName, const QString& sFilter)
{
    // A remembered folder that has since gone is replaced by the program folder before the dialog
    // opens.
    if (lastDir().isEmpty() || !QFileInfo(lastDir()).isDir()) lastDir() = ProgramFolder::path();
    const QString winFilter =
        sFilter.isEmpty() ? QStringLiteral("Pictures (*.bmp;*.jpg;*.gif)|*.bmp;*.jpg;*.gif") : sFilter;
    // "Name|patterns|Name|patterns" to Qt's "Name (patterns);;…".
    const QStringList parts = winFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Takes the parts in pairs and drops a last one without a partner. "Pictures
    // (*.bmp;*.jpg)|*.bmp;*.jpg" becomes "Pictures (*.bmp *.jpg)": the patterns in the name are
    // cut off first, or they would appear twice.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i];
        const int paren = name.indexOf(QLatin1Char('('));
        if (paren > 0) name = name.left(paren).trimmed();
        filters << name + QStringLiteral(" (") + QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '))
                       + QLatin1Char(')');
    }
    // Only the file name of sFileName is used; any folder in it gives way to the remembered one.
    const QString start = sFileName.isEmpty() ? lastDir() : QDir(lastDir()).filePath(QFileInfo(sFileName).fileName());
    const QString chosen = seam::fileDialogs().openFile(parent, sTitle, start, filters.join(QStringLiteral(";;")));
    if (chosen.isEmpty()) return {};
    const int sep = std::max(chosen.lastIndexOf(QLatin1Char('/')), chosen.lastIndexOf(QLatin1Char('\\')));
    if (sep >= 0) lastDir() = chosen.left(sep);
    return chosen;
}

int ShowColorDialog(QWidget* parent, const QString& sTitle, int nStartColor)
{
    QColorDialog dlg(parent);
    dlg.setObjectName(QStringLiteral("ColorDialog"));
    dlg.setWindowTitle(sTitle);
    // Red sits in the lowest byte, so 255 starts on pure red. A negative value leaves the dialog's
    // own starting colour.
    if (nStartColor >= 0)
        dlg.setCurrentColor(QColor(nStartColor & 0xff, (nStartColor >> 8) & 0xff, (nStartColor >> 16) & 0xff));
    if (seam::modal().exec(&dlg) != QDialog::Accepted) return -1;
    const QColor c = dlg.currentColor();
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

void SetIMEHangul(bool bHangul, QWidget* window)
{
    if (!window) return;
    Qt::InputMethodHints h = window->inputMethodHints();
    h.setFlag(Qt::ImhPreferLatin, !bHangul);
    // Cleared in both modes, because this hint would restrict the input to Latin characters, while
    // the one above only states a preference.
    h.setFlag(Qt::ImhLatinOnly, false);
    window->setInputMethodHints(h);
    // The input method follows the focused widget, so only then does it need telling that the
    // hints changed.
    if (window->hasFocus()) QGuiApplication::inputMethod()->update(Qt::ImHints);
}

// Finds the first item that begins with sText, case-sensitively: "Se" matches "Seoul". With
// bSelect the selection is cleared first, so a failed or empty search leaves nothing selected,
// whereas CmbFindItemData keeps the current item.
int CmbFindText(QComboBox* cmb, const QString& sText, bool bSelect)
{
    if (bSelect) cmb->setCurrentIndex(-1);
    if (sText.isEmpty()) return -1;
    for (int i = 0; i < cmb->count(); ++i) {
        if (cmb->itemText(i).left(sText.size()) == sText) {
            if (bSelect) cmb->setCurrentIndex(i);
            return i;
        }
    }
    return -1;
}

int CmbFindItemData(QComboBox* cmb, qint64 nData, bool bSelect)
{
    for (int i = 0; i < cmb->count(); ++i) {
        const QVariant d = cmb->itemData(i);
        bool ok = false;
        const qint64 v = d.toLongLong(&ok);
        // An item without data converts to 0 with ok false, so a search for 0 does not stop at it.
        if (ok && v == nData) {
            if (bSelect) cmb->setCurrentIndex(i);
            return i;
        }
    }
    return -1;
}

void CmbSetSize(QComboBox* cmb, int nDropWidth, int nTotalHeight)
{
    if (!cmb) {
        ShowFaultBox(91, QStringLiteral("Object variable or With block variable not set"),
                     QStringLiteral("CmbSetSize"), QStringLiteral("Module"), QStringLiteral("modComboBox"));
        return;
    }
    const int tx = int(std::lround(TwipsPerPixelX()));
    const int ty = int(std::lround(TwipsPerPixelY()));
    const int widthPx = tx > 0 ? nDropWidth / tx : nDropWidth;
    const int heightPx = ty > 0 ? nTotalHeight / ty : nTotalHeight;
    const int rowHeight = qMax(1, cmb->view() ? cmb->view()->sizeHintForRow(0) : cmb->height());
    const int listHeight = qMax(0, heightPx - cmb->height());
    // The total height includes the combo itself: 3000 twips at 15 are 200 pixels, less 20 for the
    // combo leaves 180, which is 10 rows of 18. An empty list has no row to measure and counts as
    // 1 pixel a row, so fill the combo before calling.
    cmb->setMaxVisibleItems(qMax(1, listHeight / qMax(1, rowHeight)));
    if (cmb->view()) cmb->view()->setMinimumWidth(widthPx);
}

int GetSelOptionIdx(const QList<QAbstractButton*>& buttons)
{
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i] && buttons[i]->isChecked()) return i;
    return 0;
}
