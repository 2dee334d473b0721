// "네트워크 설정": where this PC takes its database from (server or client),
// and for a client the server's share and the drive that maps it.
#pragma once

#include <QDialog>
#include <QStringList>
#include <QVector>
#include <memory>

class NetResource;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class FrmTool_NTSetup final : public QDialog {
    Q_OBJECT
public:
    explicit FrmTool_NTSetup(QWidget* parent = nullptr);
    ~FrmTool_NTSetup() override;

    // The share path of the one share named sShareName on the network, or ""
    // after telling the user that there is none or more than one. knownServers
    // ("server" or "server:port") are asked besides those the network lists.
    QString FindServerShare(const QString& sShareName, const QStringList& knownServers = {});

    // One node of the search tree, numbered in order of addition.
    struct Node {
        QString key;
        QString text;
        QString tag;
        int parent = -1;
        QString state;  // "N" children not read yet, "Y" read
        std::shared_ptr<NetResource> res;
    };
    const QVector<Node>& searchTree() const { return m_nodes; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowAdvanced(int nValue);
    void EnableServerFrame(bool bFlag);
    void optCSType_Click(int index);
    void btnPath_Click();
    void btnAutoNTDrv_Click();
    void btnSave_Click();
    void ExpandNetworkNode(int node);
    int addNode(const std::shared_ptr<NetResource>& res, int parent);

    QPushButton* chkAdven;
    QRadioButton* optCSType[2];
    QPushButton* btnSave;
    QPushButton* btnClose;
    QLabel* lblStatus;
    QFrame* FraSvrSetup;
    QCheckBox* chkAutoFindSvr;
    QLabel* Label1[2];
    QLineEdit* txtInput[2];
    QPushButton* btnPath;
    QPushButton* btnAutoNTDrv;

    std::shared_ptr<NetResource> m_oRootRes;
    QVector<Node> m_nodes;
};
