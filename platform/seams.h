// Everything that blocks or reaches outside the process goes through these
// interfaces, so whole flows can run headless with scripted answers.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QDialog;
class QKeyEvent;
class QPrinter;
class QWidget;

namespace seam {

// Message-box style codes as the forms pass them (platform values kept).
enum MsgStyle : int {
    kOkOnly = 0,
    kOkCancel = 1,
    kAbortRetryIgnore = 2,
    kYesNoCancel = 3,
    kYesNo = 4,
    kRetryCancel = 5,
    kCritical = 16,
    kQuestion = 32,
    kExclamation = 48,
    kInformation = 64,
    kDefaultButton2 = 256,
    kDefaultButton3 = 512,
};

// Box results as the callers compare them.
enum MsgResult : int {
    kResOk = 1,
    kResCancel = 2,
    kResAbort = 3,
    kResRetry = 4,
    kResIgnore = 5,
    kResYes = 6,
    kResNo = 7,
};

class IMessages {
public:
    virtual ~IMessages() = default;
    // Shows a modal box; style is the sum of MsgStyle codes. Returns a MsgResult.
    virtual int show(const QString& text, const QString& title, int style) = 0;
};

class INotice {
public:
    virtual ~INotice() = default;
    // The floating notice: a short text that disappears by itself after the
    // given time; x and y below 0 let the notice choose its place.
    virtual void show(const QString& text, int milliseconds, int x, int y) = 0;
    // Takes the notice away before its time (what it told of is over).
    virtual void withdraw() {}
};

class IClock {
public:
    virtual ~IClock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
    // Waits (blocking) for the given time; fakes let the time pass at once.
    virtual void sleep(int milliseconds);
};

class ISecretStore {
public:
    virtual ~ISecretStore() = default;
    virtual bool available() const = 0;
    virtual bool write(const QString& key, const QString& secret) = 0;
    // Returns false when nothing is stored under the key.
    virtual bool read(const QString& key, QString* secret) = 0;
    virtual bool remove(const QString& key) = 0;
};

class IShell {
public:
    virtual ~IShell() = default;
    // Hands a web address or a document to the desktop's handler; false when
    // there is none to start. A handler that then finds no program for it goes
    // unnoticed: openThen tells.
    virtual bool open(const QString& target) = 0;
    // Opens as open() does and tells done whether the target was opened; done
    // may run later, once the desktop's opener has answered, so nothing waits.
    virtual void openThen(const QString& target, std::function<void(bool opened)> done) { done(open(target)); }
    // Starts a program detached; false when it could not start.
    virtual bool start(const QString& program, const QStringList& args) = 0;
};

struct NetResource {
    QString name;        // "\\server" or "\\server\share"
    QString comment;
    bool isContainer = false;
};

class INetwork {
public:
    virtual ~INetwork() = default;
    // Servers of the network (empty container = top level), or shares of a server.
    virtual QList<NetResource> enumerate(const QString& container, bool* ok) = 0;
    // Mounts remotePath ("\\server\share"); the mount point stands for the drive.
    virtual bool map(const QString& drive, const QString& remotePath, QString* error) = 0;
    virtual bool unmap(const QString& drive, QString* error) = 0;
    // Whether a folder can be reached now.
    virtual bool reachable(const QString& path) = 0;
};

class IFileDialogs {
public:
    virtual ~IFileDialogs() = default;
    virtual QString openFile(QWidget* parent, const QString& caption, const QString& dir,
                             const QString& filter) = 0;
    virtual QString saveFile(QWidget* parent, const QString& caption, const QString& dir,
                             const QString& filter) = 0;
    virtual QString folder(QWidget* parent, const QString& caption, const QString& dir) = 0;
};

// The input method (ibus): what the program asks of it.
class IInputMethod {
public:
    virtual ~IInputMethod() = default;
    // Ends the composition it holds without showing it anywhere; ibus then
    // sends what it held as a commit of its own, a moment later.
    virtual void reset() = 0;
    // A key from the window system that was kept from it as it was read,
    // handed to it now as Qt's reading hands keys: false when it does not
    // take it (none, or not for the focus), and the key goes on as typed.
    virtual bool takeKey(const QKeyEvent& key)
    {
        (void)key;
        return false;
    }
};

// What the print service says of its printers.
struct PrinterList {
    QStringList names;       // the installed printers
    QString defaultPrinter;  // the one the desktop prints on; empty: none marked
    // No print scheduler runs on this desktop (nothing listens where it would):
    // no printer, which is not a failure.
    bool noService = false;
    // The service is there but does not answer (in time): why, in Korean; the
    // names are then empty.
    QString error;
};

// The printing system (CUPS): its queues, and whether a job handed to one
// reached it. Printing to a file does not go through here. Every wait on the
// service is bounded, and the windows repaint meanwhile while the clerk's
// input waits.
class IPrintSystem {
public:
    virtual ~IPrintSystem() = default;
    // The installed printers; empty without an error when none is installed.
    virtual PrinterList printers() = 0;
    // Prints on queue: paint draws the pages on printer, which the print system
    // sets to the queue once it has checked the queue (Qt's printer asks the
    // service without a time limit, so every question before it is bounded).
    // True only when the job reached the queue and the queue did not drop it;
    // otherwise *reason says why in Korean and nothing is printed (a job the
    // service took without answering is taken back).
    // *note, on success, says what the clerk should know (the printer stopped:
    // the job waits), empty otherwise.
    virtual bool print(const QString& queue, QPrinter* printer, const std::function<bool()>& paint,
                       QString* reason, QString* note) = 0;
};

// Runs modal dialogs. Tests replace it with a script that fills the dialog
// and answers without entering a nested event loop.
class IModalRunner {
public:
    virtual ~IModalRunner() = default;
    virtual int exec(QDialog* dialog) = 0;
};

// The process-wide bindings. Production binds real implementations at start;
// tests swap in fakes (see tests/support).
struct Bindings {
    IMessages* messages = nullptr;
    INotice* notice = nullptr;
    IClock* clock = nullptr;
    ISecretStore* secrets = nullptr;
    IShell* shell = nullptr;
    INetwork* network = nullptr;
    IFileDialogs* fileDialogs = nullptr;
    IModalRunner* modal = nullptr;
    IInputMethod* inputMethod = nullptr;
    IPrintSystem* printSystem = nullptr;
};

Bindings& bindings();

// Accessors; each falls back to a safe default when nothing is bound
// (no GUI: messages answer with the default button, the clock is the system clock).
IMessages& messages();
INotice& notice();
IClock& clock();
ISecretStore& secrets();
IShell& shell();
INetwork& network();
IFileDialogs& fileDialogs();
IModalRunner& modal();
IInputMethod& inputMethod();
IPrintSystem& printSystem();

// Binds the real Qt/OS implementations (called once by the application).
void bindProduction();
// What the production shell's openThen does: runs the desktop's opener
// (xdg-open, else gio open) on the target and gives done its exit status when it
// ends. An opener that ends after patienceMs, whatever its status, had a program
// open the target (some wait until that program closes).
void openWithDesktopThen(const QString& target, std::function<void(bool opened)> done, int patienceMs = 30000);
// The program speaks Korean whatever the desktop's locale: Qt's own Korean
// translations (standard dialogs) and the Korean locale (calendars, day and
// month names). Called once after the application object exists; false when
// the translation file could not be loaded (the locale is set anyway).
bool useKoreanLanguage();
// The caption of a message-box button by its result code (예, 아니오, 확인, ...).
QString buttonText(int result);

// Replaces some bindings for the lifetime of the object and restores the old ones.
class ScopedBindings {
public:
    explicit ScopedBindings(const Bindings& replacement);
    ~ScopedBindings();
    ScopedBindings(const ScopedBindings&) = delete;
    ScopedBindings& operator=(const ScopedBindings&) = delete;

private:
    Bindings saved_;
};

}  // namespace seam
