#include "seams.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <cstdio>

namespace seam {

void IClock::sleep(int milliseconds)
{
    // A negative value cast to unsigned long would become an enormous wait, so zero and below
    // return at once.
    if (milliseconds > 0) QThread::msleep(static_cast<unsigned long>(milliseconds));
}

namespace {

// Headless defaults: used before the application binds the real ones and by
// command-line tools. They never block.
class StderrMessages final : public IMessages {
public:
    int show(const QString& text, const QString& title, int style) override
    {
        // The temporary byte arrays live until the end of the full expression, so both pointers
        // stay valid throughout the call.
        std::fprintf(stderr, "%s: %s\n", title.toLocal8Bit().constData(),
                     text.toLocal8Bit().constData());
        // The low three bits hold the button set, apart from the icon and default-button bits. For
        // example 4 + 32 + 256 = 292 gives set 4 (yes/no) and def 1, so the answer is kResNo.
        const int buttons = style & 7;
        const int def = (style & kDefaultButton3) ? 2 : (style & kDefaultButton2) ? 1 : 0;
        switch (buttons) {
        case kOkCancel: return def == 0 ? kResOk : kResCancel;
        case kAbortRetryIgnore: return def == 0 ? kResAbort : def == 1 ? kResRetry : kResIgnore;
        case kYesNoCancel: return def == 0 ? kResYes : def == 1 ? kResNo : kResCancel;
        case kYesNo: return def == 0 ? kResYes : kResNo;
        case kRetryCancel: return def == 0 ? kResRetry : kResCancel;
        default: return kResOk;
        }
    }
};

class SilentNotice final : public INotice {
public:
    void show(const QString&, int, int, int) override {}
};

class SystemClock final : public IClock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// A failed read leaves the caller's string untouched, so the return value must be checked.
class NoSecretStore final : public ISecretStore {
public:
    bool available() const override { return false; }
    bool write(const QString&, const QString&) override { return false; }
    bool read(const QString&, QString*) override { return false; }
    bool remove(const QString&) override { return false; }
};

// As open() answers false, the inherited openThen() calls done(false) before it returns.
class NoShell final : public IShell {
public:
    bool open(const QString&) override { return false; }
    bool start(const QString&, const QStringList&) override { return false; }
};

class LocalOnlyNetwork final : public INetwork {
public:
    QList<NetResource> enumerate(const QString&, bool* ok) override
    {
        // The empty list alone would look like a network without servers; ok tells the failure
        // apart.
        if (ok) *ok = false;
        return {};
    }
    bool map(const QString&, const QString&, QString* error) override
    {
        if (error) *error = QStringLiteral("network not available");
        return false;
    }
    bool unmap(const QString&, QString* error) override
    {
        if (error) *error = QStringLiteral("network not available");
        return false;
    }
    // Needs no network service: a share already mounted in the file system counts like any local
    // folder.
    bool reachable(const QString& path) override { return QFileInfo(path).isDir(); }
};

// A null path is also what Qt's own file dialogs return on cancel, so callers need no separate
// case.
class NoFileDialogs final : public IFileDialogs {
public:
    QString openFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    QString folder(QWidget*, const QString&, const QString&) override { return {}; }
};

// No GUI bound: a dialog cannot be answered, so it counts as cancelled.
class RejectModal final : public IModalRunner {
public:
    // 0 is QDialog::Rejected.
    int exec(QDialog*) override { return 0; }
};

// No input method without a GUI.
class NoInputMethod final : public IInputMethod {
public:
    void reset() override {}
};

// No print service bound: no printer is installed.
class NoPrintSystem final : public IPrintSystem {
public:
    PrinterList printers() override { return {}; }
    bool print(const QString&, QPrinter*, const std::function<bool()>&, QString* reason, QString*) override
    {
        // paint is never called, and note stays as the caller left it.
        if (reason) *reason = QStringLiteral("인쇄 서비스가 없습니다.");
        return false;
    }
};

}  // namespace

// Also labels the buttons of the Qt message box; an unknown code gives a null string.
QString buttonText(int result)
{
    switch (result) {
    case kResOk: return QStringLiteral("확인");
    case kResCancel: return QStringLiteral("취소");
    case kResAbort: return QStringLiteral("중단");
    case kResRetry: return QStringLiteral("다시 시도");
    case kResIgnore: return QStringLiteral("무시");
    case kResYes: return QStringLiteral("예");
    case kResNo: return QStringLiteral("아니오");
    default: return {};
    }
}

Bindings& bindings()
{
    // Built at the first call, so code running during static initialisation elsewhere can already
    // use it.
    static Bindings b;
    return b;
}

// The fallback is a function-local static, so a returned reference to it stays valid across calls.
// A reference to a bound object is different: kept past a rebinding, it still points at the
// earlier object.
#define SEAM_ACCESSOR(Type, member, Fallback) \
    Type& member()                             \
    {                                          \
        static Fallback fallback;              \
        Type* p = bindings().member;           \
        return p ? *p : fallback;              \
    }

SEAM_ACCESSOR(IMessages, messages, StderrMessages)
SEAM_ACCESSOR(INotice, notice, SilentNotice)
SEAM_ACCESSOR(IClock, clock, SystemClock)
SEAM_ACCESSOR(ISecretStore, secrets, NoSecretStore)
SEAM_ACCESSOR(IShell, shell, NoShell)
SEAM_ACCESSOR(INetwork, network, LocalOnlyNetwork)
SEAM_ACCESSOR(IFileDialogs, fileDialogs, NoFileDialogs)
SEAM_ACCESSOR(IModalRunner, modal, RejectModal)
SEAM_ACCESSOR(IInputMethod, inputMethod, NoInputMethod)
SEAM_ACCESSOR(IPrintSystem, printSystem, NoPrintSystem)

#undef SEAM_ACCESSOR

ScopedBindings::ScopedBindings(const Bindings& replacement) : saved_(bindings())
{
    // saved_ was copied before these changes. A null member means "keep the current binding", so a
    // replacement cannot unbind a seam to get its fallback.
    Bindings& b = bindings();
    if (replacement.messages) b.messages = replacement.messages;
    if (replacement.notice) b.notice = replacement.notice;
    if (replacement.clock) b.clock = replacement.clock;
    if (replacement.secrets) b.secrets = replacement.secrets;
    if (replacement.shell) b.shell = replacement.shell;
    if (replacement.network) b.network = replacement.network;
    if (replacement.fileDialogs) b.fileDialogs = replacement.fileDialogs;
    if (replacement.modal) b.modal = replacement.modal;
    if (replacement.inputMethod) b.inputMethod = replacement.inputMethod;
    if (replacement.printSystem) b.printSystem = replacement.printSystem;
}

// Puts back the whole table, including entries bound by others meanwhile; nested guards must
// therefore end in reverse order of their creation.
ScopedBindings::~ScopedBindings() { bindings() = saved_; }

}  // namespace seam
