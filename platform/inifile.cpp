/*
 * Holds a profile in memory as a list of sections, each a list of key and value pairs, and
 * converts it from and to UTF-8 bytes. Loading replaces the whole list, the setters and removers
 * change memory alone, and the disk sees a change at save. Section and key names match without
 * regard to case, and the spelling met first is the one written back. Blank lines and lines
 * starting with ";" are not kept, so a load followed by a save drops them.
 */
#include "inifile.h"

#include "wholefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

IniFile::IniFile(const QString& path) : path_(path) {}

bool IniFile::load()
{
    // Cleared before any check, so a failed load leaves an empty profile, not the previous one.
    sections_.clear();
    QFile f(path_);
    if (!f.exists()) return true;
    // Only a file is read: a pipe would hang the read, a device feed it without end.
    if (!QFileInfo(path_).isFile()) return false;
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = f.readAll();
    // A read that failed part way is no empty profile: a save after it would drop the rest.
    if (f.error() != QFileDevice::NoError) return false;
    loadBytes(bytes);
    return true;
}

void IniFile::loadBytes(const QByteArray& bytes)
{
    sections_.clear();
    QString text = QString::fromUtf8(bytes);
    // A byte order mark left in front of "[" would keep the first line from counting as a section
    // header, and the keys under it would be skipped.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    Section* current = nullptr;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';'))) continue;
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            const QString name = trimmed.mid(1, trimmed.size() - 2);
            // A section name that comes again continues the first one, so its keys are merged
            // there. The pointer stays valid because it is set anew after each append to the list.
            current = find(name);
            if (!current) {
                sections_.append(Section{name, {}});
                current = &sections_.last();
            }
            continue;
        }
        // The first "=" splits the line: "a=b=c" gives key "a" and value "b=c". Lines without one,
        // or ahead of the first section, are skipped.
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0 || !current) continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        bool replaced = false;
        // For a key given twice the last value wins, but it keeps the place and spelling of the
        // first.
        for (auto& e : current->entries) {
            if (e.first.compare(key, Qt::CaseInsensitive) == 0) {
                e.second = value;
                replaced = true;
                break;
            }
        }
        if (!replaced) current->entries.append({key, value});
    }
}

bool IniFile::save(bool ownerOnly) const
{
    constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // A new file is made empty and 0600 first: the temporary file the save
    // writes then starts 0600 as well, never readable by others for a moment.
    bool made = false;
    if (ownerOnly) {
        QFile first(path_);
        // NewOnly fails when the file exists, so made is true just for a file created by this
        // call, and fail never removes an older profile.
        made = first.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly);
    }
    auto fail = [&]() {
        if (made) QFile::remove(path_);
        return false;
    };
    QSaveFile f(path_);
    if (!f.open(QIODevice::WriteOnly)) return fail();
    // Narrows the mode also when the file was there before with wider permissions, where the step
    // above made nothing.
    if (ownerOnly) f.setPermissions(kOwnerOnly);
    const QByteArray out = bytes();
    // Returning without a commit makes QSaveFile discard its temporary file, so the old content
    // stays.
    if (f.write(out) != out.size()) return fail();
    return CommitWholeFile(f) || fail();
}

QByteArray IniFile::bytes() const
{
    QByteArray out;
    for (const Section& s : sections_) {
        // A section without entries still gets its header line. Section "S" holding a=1 comes out
        // as "[S]", CRLF, "a=1", CRLF.
        out += '[' + s.name.toUtf8() + "]\r\n";
        for (const auto& e : s.entries) out += e.first.toUtf8() + '=' + e.second.toUtf8() + "\r\n";
    }
    return out;
}

IniFile::Section* IniFile::find(const QString& name)
{
    for (Section& s : sections_)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

const IniFile::Section* IniFile::find(const QString& name) const
{
    // The cast is sound because the other overload changes nothing itself; the result is const
    // again here.
    return const_cast<IniFile*>(this)->find(name);
}

QString IniFile::value(const QString& section, const QString& key, const QString& def) const
{
    if (const Section* s = find(section))
        for (const auto& e : s->entries)
            if (e.first.compare(key, Qt::CaseInsensitive) == 0) return e.second;
    // The default stands for an absent key only: a key present with an empty value returns the
    // empty string, and contains tells the two apart.
    return def;
}

bool IniFile::contains(const QString& section, const QString& key) const
{
    if (const Section* s = find(section))
        for (const auto& e : s->entries)
            if (e.first.compare(key, Qt::CaseInsensitive) == 0) return true;
    return false;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    Section* s = find(section);
    if (!s) {
        sections_.append(Section{section, {}});
        s = &sections_.last();
    }
    for (auto& e : s->entries) {
        if (e.first.compare(key, Qt::CaseInsensitive) == 0) {
            e.second = value;
            return;
        }
    }
    s->entries.append({key, value});
}

void IniFile::remove(const QString& section, const QString& key)
{
    // The section stays in the list even when its last key goes.
    if (Section* s = find(section))
        s->entries.removeIf([&](const auto& e) { return e.first.compare(key, Qt::CaseInsensitive) == 0; });
}

void IniFile::removeSection(const QString& section)
{
    sections_.removeIf([&](const Section& s) { return s.name.compare(section, Qt::CaseInsensitive) == 0; });
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (const Section& s : sections_) out << s.name;
    return out;
}

QStringList IniFile::keys(const QString& section) const
{
    QStringList out;
    if (const Section* s = find(section))
        for (const auto& e : s->entries) out << e.first;
    return out;
}
