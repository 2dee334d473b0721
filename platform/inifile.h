// A small reader/writer of Windows-profile style INI files (UTF-8):
// "[section]" lines and "key=value" lines, kept in file order.
// Keys are kept exactly as given (no escaping), which QSettings would change.
#pragma once

#include <QString>
#include <QStringList>
#include <QList>
#include <QPair>

class IniFile {
public:
    explicit IniFile(const QString& path = {});

    // Reads the file; a missing file gives an empty profile and true, a file
    // that cannot be opened or read whole, or no regular file, false.
    bool load();
    // The profile of bytes already read (by a caller that opened the file itself).
    void loadBytes(const QByteArray& bytes);
    // Writes the whole profile atomically; false leaves the old file as it was.
    // ownerOnly makes the file mode 0600.
    bool save(bool ownerOnly = false) const;
    // The bytes save writes, for a writer that makes the file itself.
    QByteArray bytes() const;

    QString value(const QString& section, const QString& key, const QString& def = {}) const;
    bool contains(const QString& section, const QString& key) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    void remove(const QString& section, const QString& key);
    void removeSection(const QString& section);
    QStringList sections() const;
    QStringList keys(const QString& section) const;

    const QString& path() const { return path_; }
    void setPath(const QString& path) { path_ = path; }

private:
    struct Section {
        QString name;
        QList<QPair<QString, QString>> entries;
    };
    Section* find(const QString& name);
    const Section* find(const QString& name) const;

    QString path_;
    QList<Section> sections_;
};
