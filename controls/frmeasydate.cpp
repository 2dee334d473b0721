/*
 * Lets the user set a start and an end date and hands them back as text. Index 0 is the start and
 * 1 the end, and the box, spinner, calendar button and focus guard of one index belong together.
 * Presets and arrows get their dates from datelogic and write them into the boxes; a preset then
 * confirms at once, while an arrow leaves the dialog open. The boxes hold the working values until
 * cmdOK_Click copies them to text1_ and text2_.
 */
#include "frmeasydate.h"

#include "datelogic.h"
#include "frmcalendar.h"
#include "seams.h"
#include "zndate.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

using namespace datelogic;

namespace {
int px(int twips) { return zn::TwipsToPxX(twips); }
int py(int twips) { return zn::TwipsToPxY(twips); }

// The index is also the number passed to Preset and the button's place in the grid, so captions
// cannot be reordered alone: 0-3 days, 4-7 weeks, 8-11 months, 12-15 years, 16-19 quarters, 20-21
// half years, 22-26 recent spans.
const char* const kCaptions[datelogic::kPresetCount] = {
    "그제", "어제", "오늘   日", "내일", "지지난주", "지난주", "이번주   ", "다음주", "지지난달",
    "지난달", "이번달 月", "다음달", "지지난해", "지난해", "올해   年", "다음해", "1분기", "2분기",
    "3분기", "4분기", "전반기", "후반기", "최근1개월", "최근2개월", "최근3개월", "최근6개월", "최근1년"};
}  // namespace

QString FrmEasyDate::PresetCaption(int k)
{
    return (k >= 0 && k < kPresetCount) ? QString::fromUtf8(kCaptions[k]) : QString();
}

FrmEasyDate::FrmEasyDate(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmEasyDate"));
    setWindowTitle(QStringLiteral("기간 간편설정"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(px(5970), py(3510));
    const QDate today = seam::clock().today();
    const QFont boxFont(QStringLiteral("굴림체"), 9);

    for (int i = 0; i < 2; ++i) {
        const int fx = i == 0 ? 90 : 1935;
        auto* frame = new QFrame(this);
        frame->setObjectName(QStringLiteral("RectRound"));
        frame->setFrameShape(QFrame::Box);
        frame->setGeometry(px(fx), py(90), px(1800), py(390));
        auto* box = new ZnDateBox(this);
        box->setFont(boxFont);
        auto* spin = new ZnUpDown(this);
        auto* cal = new QToolButton(this);
        cal->setObjectName(QStringLiteral("cmdCaln"));
        cal->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
        cal->setFocusPolicy(Qt::ClickFocus);
        // The box gets what the spinner (240), the calendar button (285) and four gaps of 30 leave
        // of the 1800 frame: 1155. For i = 0 the spinner starts at 1305 and the button at 1575,
        // ending at 1860, 30 short of the frame's edge.
        const int boxW = 1800 - 240 - 285 - 120;
        box->setGeometry(px(fx + 30), py(120), px(boxW), py(390 - 60));
        spin->setGeometry(px(fx + 30 + boxW + 30), py(120), px(240), py(330));
        cal->setGeometry(px(fx + 30 + boxW + 30 + 240 + 30), py(120), px(285), py(330));
        box->setBoxText(ToText(today));
        connect(spin, &ZnUpDown::UpClick, this, [this, i] { MoveDay(i, 1); });
        connect(spin, &ZnUpDown::DownClick, this, [this, i] { MoveDay(i, -1); });
        connect(cal, &QToolButton::clicked, this, [this, i] { cmdCaln_Click(i); });
        box->onKeyPress = [this, i](QKeyEvent* e) { return keyInBox(i, e); };
        auto* fb = new zn::FocusBox(box, box);
        fb->onEnter = [box] {
            if (!IsBoxDate(box->boxText())) box->setBoxText(ToText(seam::clock().today()));
        };
        // True refuses the loss of focus. The message is left to afterVeto; pendingMessage_
        // carries the request over and is cleared before the box is shown, so one failed check
        // gives one message.
        fb->validate = [this, box](QWidget*) {
            if (IsBoxDate(box->boxText())) return false;
            pendingMessage_ = true;
            return true;
        };
        fb->afterVeto = [this] {
            if (pendingMessage_) {
                pendingMessage_ = false;
                seam::messages().show(ZnDateBase::DateMessage(), QStringLiteral("날짜입력 확인"),
                                      seam::kOkOnly | seam::kInformation);
            }
        };
        boxes_ << box;
        spins_ << spin;
        cals_ << cal;
        focus_ << fb;
    }
    setTabOrder(boxes_[0], boxes_[1]);

    ok_button_ = new QPushButton(QStringLiteral("확인(&O)"), this);
    ok_button_->setObjectName(QStringLiteral("cmdOK"));
    ok_button_->setGeometry(px(3780), py(75), px(1005), py(420));
    close_button_ = new QPushButton(QStringLiteral("닫기(&C)"), this);
    close_button_->setObjectName(QStringLiteral("cmdClose"));
    close_button_->setGeometry(px(4815), py(75), px(1050), py(420));
    connect(ok_button_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(close_button_, &QPushButton::clicked, this, &QDialog::reject);
    ok_button_->setAutoDefault(false);
    close_button_->setAutoDefault(false);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(px(90), py(540), px(5810), 3);

    static const char* const kRowLabels[7] = {"일", "주", "월", "년", "분기", "반기", "최근"};
    static const int kRowTops[7] = {630, 1035, 1440, 1845, 2250, 2655, 3060};
    QFont labelFont(QStringLiteral("굴림"), 9);
    labelFont.setBold(true);
    for (int r = 0; r < 7; ++r) {
        auto* l = new QLabel(QString::fromUtf8(kRowLabels[r]), this);
        l->setObjectName(QStringLiteral("Label1"));
        l->setFont(labelFont);
        l->setAlignment(Qt::AlignCenter);
        l->setGeometry(px(45), py(kRowTops[r] + 120), px(420), py(195));
    }
    const QFont presetFont(QStringLiteral("굴림체"), 9);
    for (int k = 0; k < kPresetCount; ++k) {
        auto* b = new QPushButton(PresetCaption(k), this);
        b->setObjectName(QStringLiteral("cmdTermCng"));
        b->setFont(presetFont);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::ClickFocus);
        int row, col;
        // Presets 0-19 fill rows of four, so k = 13 lands in row 3, column 1. The half years span
        // two columns (1080 + 1050 = 2130) and start at columns 0 and 2; 22-26 use all five
        // columns of the last row.
        if (k < 20) {
            row = k / 4;
            col = k % 4;
        } else if (k < 22) {
            row = 5;
            col = (k - 20) * 2;
        } else {
            row = 6;
            col = k - 22;
        }
        static const int kX[5] = {495, 1575, 2655, 3735, 4815};
        const int w = (k == 20 || k == 21) ? 2130 : 1050;
        b->setGeometry(px(kX[col]), py(kRowTops[row]), px(w), py(375));
        connect(b, &QPushButton::clicked, this, [this, k] { cmdTermCng_Click(k); });
        presets_ << b;
    }
    // An invalid colour means bold only. The current day, week, month and year have fixed numbers
    // (2, 6, 10, 14); the current quarter and half year depend on today's date.
    auto highlight = [this](int k, const QColor& c) {
        QFont f = presets_[k]->font();
        f.setBold(true);
        presets_[k]->setFont(f);
        if (c.isValid()) {
            presets_[k]->setStyleSheet(QStringLiteral("background-color: %1; font-weight: bold;").arg(c.name()));
        }
    };
    highlight(2, QColor(0, 255, 0));
    highlight(6, QColor());
    highlight(10, QColor(255, 255, 0));
    highlight(14, QColor(0, 255, 255));
    highlight(QuarterPreset(today), QColor());
    highlight(HalfYearPreset(today), QColor());
    // Two arrows for each of the first six rows, in the fifth column those rows leave free: j / 2
    // is the row and an odd j points forward, so j = 5 is the month's forward arrow.
    for (int j = 0; j < 12; ++j) {
        auto* b = new QPushButton(j % 2 ? QStringLiteral("▶") : QStringLiteral("◀"), this);
        b->setObjectName(QStringLiteral("cmdMvDate"));
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::ClickFocus);
        b->setGeometry(px(j % 2 ? 5355 : 4815), py(kRowTops[j / 2]), px(510), py(375));
        connect(b, &QPushButton::clicked, this, [this, j] { cmdMvDate_Click(j); });
        arrows_ << b;
    }
}

// text1_ is set at once, so Text1() returns this date even if the dialog is closed without
// confirming; OK() tells the two cases apart.
void FrmEasyDate::SetText1(const QString& sText1)
{
    if (!IsBoxDate(sText1)) return;
    text1_ = sText1;
    boxes_[0]->setBoxText(sText1);
}

void FrmEasyDate::SetText2(const QString& sText2)
{
    if (!IsBoxDate(sText2)) return;
    text2_ = sText2;
    boxes_[1]->setBoxText(sText2);
}

void FrmEasyDate::cmdTermCng_Click(int k)
{
    const Period p = Preset(k, seam::clock().today());
    boxes_[0]->setBoxText(p.first);
    boxes_[1]->setBoxText(p.second);
    cmdOK_Click();
}

void FrmEasyDate::cmdMvDate_Click(int j)
{
    for (int i = 0; i < 2; ++i) {
        if (!IsBoxDate(boxes_[i]->boxText())) {
            boxes_[i]->setFocus(Qt::OtherFocusReason);
            seam::messages().show(ZnDateBase::DateMessage(), QStringLiteral("날짜입력 확인"),
                                  seam::kOkOnly | seam::kInformation);
            return;
        }
    }
    const Period p = Arrow(j, boxes_[0]->boxText(), boxes_[1]->boxText());
    boxes_[0]->setBoxText(p.first);
    boxes_[1]->setBoxText(p.second);
}

void FrmEasyDate::cmdCaln_Click(int i)
{
    // When the box refused to give up the focus to this very button, no calendar opens over the
    // date message.
    if (focus_[i]->takeVetoedTarget() == cals_[i]) return;
    FrmCalendar dlg(this);
    dlg.SetText(boxes_[i]->boxText());
    const QPoint p = boxes_[i]->mapToGlobal(QPoint(0, 0));
    zn::MovePopup(&dlg, QPoint(p.x(), p.y() + cals_[i]->height()));
    seam::modal().exec(&dlg);
    const QString answer = dlg.Text();
    // Closing the calendar without a pick returns the date passed in; the answer is empty only if
    // the box held no valid date, and then the placeholder goes in.
    boxes_[i]->setBoxText(answer.isEmpty() ? Placeholder() : answer);
    boxes_[i]->setFocus(Qt::OtherFocusReason);
}

void FrmEasyDate::cmdOK_Click()
{
    ok_ = true;
    text1_ = boxes_[0]->boxText();
    text2_ = boxes_[1]->boxText();
    accept();
}

void FrmEasyDate::MoveDay(int i, int step)
{
    step_ = step;
    const QString t = boxes_[i]->boxText();
    // The qualifier is needed: inside this class the plain name finds the member with two
    // parameters, not the datelogic function.
    const QString n = datelogic::MoveDay(t, step, seam::clock().today());
    if (n != t) boxes_[i]->setBoxText(n);
}

bool FrmEasyDate::keyInBox(int i, QKeyEvent* e)
{
    ZnDateBox* box = boxes_[i];
    if (e->key() == Qt::Key_Down || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        zn::QueueFocusMove(true);
        return true;
    }
    if (e->key() == Qt::Key_Up) {
        zn::QueueFocusMove(false);
        return true;
    }
    const QString t = e->text();
    // Digits overwrite: the character at the cursor, or the first selected one, is replaced, so
    // typing 1 at the month of 2024-01-15 gives 2024-11-15. Only ASCII digits count; other keys
    // return false and stay with the box.
    if (t.size() == 1 && t.at(0).unicode() >= '0' && t.at(0).unicode() <= '9') {
        const int pos = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
        box->setSelection(pos, 1);
        box->insert(t);
        return true;
    }
    return false;
}
