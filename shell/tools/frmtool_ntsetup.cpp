/*
 * Lets the user choose whether this PC holds the database itself or reaches it on a server, and
 * stores the choice for the next start. For a client, saving can run a chain: search the network
 * for a share named like the program's folder, map the share found to a drive, then store path,
 * drive and database folder. The two text boxes carry the result of one step to the next, so a
 * step that leaves its box empty stops the chain. The search grows one flat list of nodes that
 * serves both as the tree and as the queue of places still to ask.
 */
#include "frmtool_ntsetup.h"

#include "appglobals.h"
#include "formhelpers.h"
#include "globals.h"
#include "msgbox.h"
#include "netresource.h"
#include "popnotice.h"
#include "programfolder.h"
#include "seams.h"
#include "smbpath.h"
#include "toolcommands.h"
#include "waitcursor.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kEnv = QStringLiteral("환경설정");
}

FrmTool_NTSetup::FrmTool_NTSetup(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmTool_NTSetup"));
    setWindowTitle(QStringLiteral("네트워크 설정"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* top = new QVBoxLayout(this);
    top->setSizeConstraint(QLayout::SetFixedSize);

    auto* modeRow = new QHBoxLayout;
    // The two radio buttons exclude each other because they have the same parent; moving one into
    // another container would let both be checked.
    optCSType[0] = new QRadioButton(QStringLiteral("서버(자료 저장될 곳)"), this);
    optCSType[0]->setObjectName(QStringLiteral("optCSType0"));
    optCSType[1] = new QRadioButton(QStringLiteral("클라이언트"), this);
    optCSType[1]->setObjectName(QStringLiteral("optCSType1"));
    optCSType[0]->setChecked(true);
    modeRow->addWidget(optCSType[0]);
    modeRow->addWidget(optCSType[1]);
    modeRow->addStretch();
    chkAdven = new QPushButton(QStringLiteral("고급설정"), this);
    chkAdven->setObjectName(QStringLiteral("chkAdven"));
    chkAdven->setCheckable(true);
    // Off on every push button of this dialog: QDialog would otherwise press one of them when
    // Enter is hit on a radio button or check box.
    chkAdven->setAutoDefault(false);
    modeRow->addWidget(chkAdven);
    top->addLayout(modeRow);

    lblStatus = new QLabel(QStringLiteral("네트워크에서 서버 자동 검색중..."), this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->hide();
    top->addWidget(lblStatus);

    FraSvrSetup = new QFrame(this);
    FraSvrSetup->setObjectName(QStringLiteral("FraSvrSetup"));
    FraSvrSetup->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(FraSvrSetup);
    chkAutoFindSvr = new QCheckBox(QStringLiteral("네트워크에서 서버 자동검색"), FraSvrSetup);
    chkAutoFindSvr->setObjectName(QStringLiteral("chkAutoFindSvr"));
    chkAutoFindSvr->setChecked(true);
    chkAutoFindSvr->setEnabled(false);
    grid->addWidget(chkAutoFindSvr, 0, 0, 1, 3);
    Label1[0] = new QLabel(QStringLiteral("서버     경로:"), FraSvrSetup);
    Label1[0]->setObjectName(QStringLiteral("Label10"));
    txtInput[0] = new QLineEdit(FraSvrSetup);
    txtInput[0]->setObjectName(QStringLiteral("txtInput0"));
    btnPath = new QPushButton(QStringLiteral("경로설정"), FraSvrSetup);
    btnPath->setObjectName(QStringLiteral("btnPath"));
    btnPath->setAutoDefault(false);
    grid->addWidget(Label1[0], 1, 0);
    grid->addWidget(txtInput[0], 1, 1);
    grid->addWidget(btnPath, 1, 2);
    Label1[1] = new QLabel(QStringLiteral("네트웍 Drive:"), FraSvrSetup);
    Label1[1]->setObjectName(QStringLiteral("Label11"));
    txtInput[1] = new QLineEdit(FraSvrSetup);
    txtInput[1]->setObjectName(QStringLiteral("txtInput1"));
    btnAutoNTDrv = new QPushButton(QStringLiteral("자동연결"), FraSvrSetup);
    btnAutoNTDrv->setObjectName(QStringLiteral("btnAutoNTDrv"));
    btnAutoNTDrv->setAutoDefault(false);
    grid->addWidget(Label1[1], 2, 0);
    grid->addWidget(txtInput[1], 2, 1);
    grid->addWidget(btnAutoNTDrv, 2, 2);
    txtInput[0]->setMinimumWidth(260);
    top->addWidget(FraSvrSetup);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnSave = new QPushButton(QStringLiteral("저장 F2"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setAutoDefault(false);
    btnClose = new QPushButton(QStringLiteral("닫기 &C"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoDefault(false);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnClose);
    top->addLayout(buttons);

    for (QLineEdit* t : txtInput) t->installEventFilter(this);

    connect(chkAdven, &QPushButton::toggled, this, [this](bool on) { ShowAdvanced(on ? 1 : 0); });
    connect(optCSType[0], &QRadioButton::clicked, this, [this]() { optCSType_Click(0); });
    connect(optCSType[1], &QRadioButton::clicked, this, [this]() { optCSType_Click(1); });
    // A server path typed by hand can be mapped at once.
    connect(txtInput[0], &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!text.trimmed().isEmpty()) btnAutoNTDrv->setEnabled(true);
    });
    connect(btnPath, &QPushButton::clicked, this, [this]() { btnPath_Click(); });
    connect(btnAutoNTDrv, &QPushButton::clicked, this, [this]() { btnAutoNTDrv_Click(); });
    connect(btnSave, &QPushButton::clicked, this, [this]() { btnSave_Click(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    // Opening: collapsed, the saved values, the mode of this run.
    ShowAdvanced(0);
    txtInput[0]->setText(SettingsStore::GetSetting(g_sAppName, kEnv, QStringLiteral("네트웍경로")));
    txtInput[1]->setText(SettingsStore::GetSetting(g_sAppName, kEnv, QStringLiteral("네트웍드라이브")));
    // setChecked() does not emit clicked, so the handler that opens the server frame has to be
    // called by hand.
    if (g_nCSType != 0) {
        optCSType[1]->setChecked(true);
        optCSType_Click(1);
    } else {
        EnableServerFrame(false);
        chkAutoFindSvr->setEnabled(false);
    }
    // A saved drive counts as already mapped. setText() above emits no textEdited, so the button
    // stays off until the user edits the path or picks a folder.
    if (!txtInput[1]->text().isEmpty()) btnAutoNTDrv->setEnabled(false);
}

FrmTool_NTSetup::~FrmTool_NTSetup() = default;

// Makes Enter and Down go to the next field and Up to the previous one. Returning true swallows
// the key, so neither the line edit nor the dialog acts on it as well.
bool FrmTool_NTSetup::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && event->type() == QEvent::FocusIn) {
        // Selecting waits for the event loop, because a mouse click that gives the focus goes on
        // to place the cursor and would drop a selection made now. With the edit as context, the
        // call is dropped if the edit is destroyed first.
        QTimer::singleShot(0, edit, [edit]() { edit->selectAll(); });
    } else if (edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
            focusNextChild();
            return true;
        }
        if (key == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmTool_NTSetup::ShowAdvanced(int nValue)
{
    // The fixed-size layout gives the form its full or collapsed height.
    FraSvrSetup->setVisible(nValue == 1);
}

// Switches the path and drive boxes together with the frame around them. Their text is left alone,
// so going to server mode and back loses nothing typed.
void FrmTool_NTSetup::EnableServerFrame(bool bFlag)
{
    for (QLineEdit* t : txtInput) {
        t->setEnabled(bFlag);
        QPalette p = t->palette();
        // The colour comes from the dialog's palette, not from the box's own: once greyed, the
        // box's Base is the button colour and could not give back the normal one.
        p.setColor(QPalette::Base, palette().color(bFlag ? QPalette::Base : QPalette::Button));
        t->setPalette(p);
    }
    // Enabling the frame does not enable a child that was disabled by its own call, so
    // btnAutoNTDrv keeps its separate state through this.
    FraSvrSetup->setEnabled(bFlag);
}

void FrmTool_NTSetup::optCSType_Click(int index)
{
    EnableServerFrame(index == 1 && chkAutoFindSvr->isChecked());
    chkAutoFindSvr->setEnabled(index == 1);
}

void FrmTool_NTSetup::btnPath_Click()
{
    const QString chosen = seam::fileDialogs().folder(
        this, QStringLiteral("서버 경로 설정(서버내『") + g_sAppName + QStringLiteral("』폴더를 선택하세요.)"), QString());
    txtInput[0]->setText(chosen);
    // The drive belonged to the former path; left in place, it could be saved beside a server it
    // does not map.
    txtInput[1]->clear();
    // setText() does not emit textEdited, so the handler that enables this button for typed paths
    // does not run here.
    btnAutoNTDrv->setEnabled(true);
}

// Maps the path box to a drive and puts the drive in the second box. A failed mapping leaves that
// box as it was, which is how btnSave_Click learns the outcome.
void FrmTool_NTSetup::btnAutoNTDrv_Click()
{
    if (txtInput[0]->text().isEmpty()) {
        ShowInfoMsg(QStringLiteral("서버경로를 먼저 설정하세요."));
        return;
    }
    const QString drive = MapNetworkDrive(txtInput[0]->text().trimmed(), QString(), QString(), true);
    if (drive.isEmpty()) return;  // the mapping has told the user
    ShowPopNotice(drive + QStringLiteral("\\ 드라이브로 네트워크 드라이브 연결이 되었습니다."), 500);
    txtInput[1]->setText(drive);
    // Nothing is left to map until the path changes; typing in the path box or choosing a folder
    // turns the button on again.
    btnAutoNTDrv->setEnabled(false);
}

// Each early return leaves the dialog open and comes before the first setting is written, so an
// incomplete client setup never replaces part of a saved one.
void FrmTool_NTSetup::btnSave_Click()
{
    // The share is sought under the name of this PC's own program folder: with the program in a
    // folder named "abc", the server has to share it as "abc", in the same letter case.
    const QString folderName = QFileInfo(ProgramFolder::path()).fileName();
    QString base;
    if (optCSType[1]->isChecked()) {
        if (txtInput[0]->text().isEmpty() || chkAutoFindSvr->isChecked()) {
            const QString typedPath = txtInput[0]->text();
            const QString typedDrive = txtInput[1]->text();
            // Servers no longer announce themselves on most networks: the one
            // named in the box or saved before is asked as well.
            QStringList known;
            for (const QString& p :
                 {typedPath, SettingsStore::GetSetting(g_sAppName, kEnv, QStringLiteral("네트웍경로"))}) {
                // Text that is no SMB path is skipped. The same server given twice does no harm,
                // since addNode refuses the second.
                SmbPath sp;
                if (ParseSmbPath(p, &sp, false)) known << sp.serverName();
            }
            txtInput[0]->clear();
            // The drive box must be empty before the mapping below: its still being empty
            // afterwards is the sign that the mapping failed.
            txtInput[1]->clear();
            lblStatus->show();
            // The search blocks the event loop, so the label has to be painted at once or it would
            // not be seen until the search is over.
            lblStatus->repaint();
            QString found;
            {
                const WaitCursor wait;
                found = FindServerShare(folderName, known);
            }
            lblStatus->hide();
            if (found.isEmpty()) {
                // A failed search keeps what was typed.
                txtInput[0]->setText(typedPath);
                txtInput[1]->setText(typedDrive);
                return;
            }
            txtInput[0]->setText(found);
            // Works on the path just put in the box, so the order of these two lines matters.
            btnAutoNTDrv_Click();
            if (txtInput[1]->text().isEmpty()) return;
        }
        // A drive letter typed by hand stands for its folder in the drives folder.
        const QString drive = DriveOfFolder(txtInput[1]->text());
        if (!drive.isEmpty()) txtInput[1]->setText(drive);
        if (CheckRequired(txtInput[0], QStringLiteral("서버경로"))) return;
        if (CheckRequired(txtInput[1], QStringLiteral("네트웍 Drive"))) return;
        // This path is also read back by the next automatic search, which asks its server by name.
        SettingsStore::SaveSetting(g_sAppName, kEnv, QStringLiteral("네트웍경로"), txtInput[0]->text());
        SettingsStore::SaveSetting(g_sAppName, kEnv, QStringLiteral("네트웍드라이브"), txtInput[1]->text());
        // The database folder is reached through the drive, not the share path: with "Z:" in the
        // box, the setting saved below becomes "Z:/DBS".
        base = txtInput[1]->text();
    } else {
        base = ProgramFolder::path();
    }
    // Saved for the next start only: this run keeps the database it opened,
    // with its folder and mode.
    SettingsStore::SaveSetting(g_sAppName, QStringLiteral("Config"), QStringLiteral("DB경로"),
                               base + QStringLiteral("/DBS"));
    const int mode = GetSelOptionIdx({optCSType[0], optCSType[1]});
    SettingsStore::SaveSetting(g_sAppName, kEnv, QStringLiteral("CSType"), QString::number(mode));
    ShowPopNotice(QStringLiteral("설정이 저장되었습니다."), 500);
    ShowInfoMsg(QStringLiteral("설정이 저장되었습니다.\r\n프로그램을 다시 시작해야 정상적으로 적용됩니다.\r\n\r\n"
                               "프로그램을 종료후 다시 시작하세요."));
    accept();
}

// Appends a node and returns its index, which is what its children store as their parent, or -1
// for a duplicate. The root is 0 and its provider 1, so the first known server becomes 2.
int FrmTool_NTSetup::addNode(const std::shared_ptr<NetResource>& res, int parent)
{
    // A remote name met twice keeps its first node (names are case-blind).
    for (const Node& n : m_nodes)
        if (n.key.compare(res->RemoteName(), Qt::CaseInsensitive) == 0) return -1;
    Node n;
    n.key = res->RemoteName();
    n.text = res->ShortName();
    // Lower case here, because the search compares tags with "share", "network" and the like by
    // exact case.
    n.tag = res->ResourceTypeName().toLower();
    n.parent = parent;
    n.state = QStringLiteral("N");
    n.res = res;
    m_nodes.append(n);
    return int(m_nodes.size()) - 1;
}

// Reads one node's children from the network and appends them to the list.
void FrmTool_NTSetup::ExpandNetworkNode(int node)
{
    // A copy of the pointer, not a reference into m_nodes: addNode appends to that vector and may
    // move its elements during the loop.
    const std::shared_ptr<NetResource> res = m_nodes[node].res;
    if (res) {
        for (const std::shared_ptr<NetResource>& child : res->Children()) addNode(child, node);
    }
    // Set even if the read failed or gave nothing, so one search asks a node no more than once and
    // a dead server is not waited for again.
    m_nodes[node].state = QStringLiteral("Y");
}

QString FrmTool_NTSetup::FindServerShare(const QString& sShareName, const QStringList& knownServers)
{
    // 1-2. a new root and its providers
    m_nodes.clear();
    // A NetResource keeps the children it has read, so only a fresh root makes a repeated search
    // look at the network again.
    m_oRootRes = std::make_shared<NetResource>();
    Node root;
    root.key = QStringLiteral("_ROOT");
    root.text = QStringLiteral("Entire Network");
    root.tag = QStringLiteral("root");
    root.state = QStringLiteral("Y");
    m_nodes.append(root);
    for (const std::shared_ptr<NetResource>& provider : m_oRootRes->Children()) addNode(provider, 0);
    // Servers known by name join the provider's node, ahead of what the network lists.
    const int providerNode = m_nodes.size() > 1 ? 1 : 0;
    for (const QString& server : knownServers) {
        // Filled in like the container records that NetResource builds for its own children, so a
        // server known by name is walked and tagged like a listed one.
        NetResourceRecord rec;
        rec.dwScope = 2;
        rec.dwType = 1;
        rec.dwDisplayType = ndServer;
        rec.dwUsage = 2;
        rec.lpRemoteName = QStringLiteral("\\\\") + server;
        rec.lpProvider = SmbProviderName();
        auto res = std::make_shared<NetResource>();
        // Also clears the root mark; without it Children() would return the network's providers
        // instead of this server's shares.
        res->SetResourceRecord(rec);
        // If the browse later lists the same server, addNode refuses it, and the shares read here
        // stay under this first node.
        const int node = addNode(res, providerNode);
        // Asked before the network-wide browse: after a failed browse GVfs no
        // longer mounts a server's share list anonymously in the same session.
        if (node >= 0) ExpandNetworkNode(node);
    }

    // 3. walk in order of addition, nodes added meanwhile included
    for (int i = 0; i < m_nodes.size(); ++i) {
        const QString tag = m_nodes[i].tag;
        if (tag == QLatin1String("share") || tag == QLatin1String("folder") || tag == QLatin1String("printer"))
            continue;
        // Of the network providers only the SMB one is opened; domains and servers pass by the
        // second test. The root and the known servers are already "Y" and are not read again.
        if (m_nodes[i].text == SmbProviderName() || tag != QLatin1String("network")) {
            if (m_nodes[i].state == QLatin1String("N")) ExpandNetworkNode(i);
        }
    }

    // 4. the shares of the name sought
    QStringList paths;
    // The parent's short name is the server: a share "abc" under "\\nas" gives "\\nas\abc". The
    // name is compared with case, unlike the keys.
    for (const Node& n : m_nodes) {
        if (n.tag == QLatin1String("share") && n.text == sShareName && n.parent >= 0)
            paths << QStringLiteral("\\\\") + m_nodes[n.parent].text + QLatin1Char('\\') + n.text;
    }
    // 5.
    if (paths.size() == 1) return paths.first();
    // None and several both end in a message and an empty result; choosing among several servers
    // is left to the user, as a wrong one would mean a wrong database.
    if (paths.isEmpty()) {
        ShowInfoMsg(QStringLiteral("네트워크상에서 서버를 찾을 수 없습니다.\r\n"
                                   "먼저, 서버 컴퓨터의 해당 프로그램 폴더를 읽기/쓰기권한으로 공유하세요.\r\n\r\n"
                                   "찾을 공유명:")
                    + sShareName);
    } else {
        ShowInfoMsg(QStringLiteral("네트워크상에 서버가 2개이상 존재합니다.\r\n"
                                   "사용하지 않는 서버는 공유를 제거해 주세요.\r\n\r\n"
                                   "서버목록\r\n=====================================\r\n")
                    + paths.join(QStringLiteral("\r\n")));
    }
    return {};
}

void ShowNetworkSetup(QWidget* parent)
{
    // The result of the dialog is not needed: btnSave_Click has stored everything before it
    // accepts.
    FrmTool_NTSetup dlg(parent);
    seam::modal().exec(&dlg);
}
