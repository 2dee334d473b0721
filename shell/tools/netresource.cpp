/*
 * Models the network as a tree that is read on demand: a root, its provider, then domains, servers
 * and shares. A NetResource asks the network for its children the first time they are wanted and
 * keeps them once the read succeeds. NetResources holds such children in order, each remote name
 * once regardless of case, and finds them by name or position.
 */
#include "netresource.h"

#include "seams.h"

QString SmbProviderName() { return QStringLiteral("Microsoft Windows 네트워크"); }

// --- NetResources ---

int NetResources::indexOf(const QVariant& vntIndexKey) const
{
    // The variant's type decides: a string is always a remote name, so "1" is not the first item.
    if (vntIndexKey.typeId() == QMetaType::QString) {
        const QString key = vntIndexKey.toString();
        for (int i = 0; i < m_colItems.size(); ++i)
            if (m_colItems[i]->RemoteName().compare(key, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }
    bool ok = false;
    const int pos = vntIndexKey.toInt(&ok);
    // Positions count from 1: 1 gives index 0, while 0 or size + 1 gives -1.
    if (!ok || pos < 1 || pos > m_colItems.size()) return -1;
    return pos - 1;
}

std::shared_ptr<NetResource> NetResources::Item(const QVariant& vntIndexKey) const
{
    const int i = indexOf(vntIndexKey);
    return i < 0 ? nullptr : m_colItems[i];
}

void NetResources::Remove(const QVariant& vntIndexKey)
{
    const int i = indexOf(vntIndexKey);
    if (i >= 0) m_colItems.removeAt(i);
}

// Returns nullptr when there is nothing to add or the name is already held; the first entry stays.
std::shared_ptr<NetResource> NetResources::Add(std::shared_ptr<NetResource> res)
{
    if (!res || indexOf(QVariant(res->RemoteName())) >= 0) return nullptr;
    m_colItems.append(res);
    return res;
}

// --- NetResource ---

const NetResources& NetResource::Children()
{
    // After a failed read the list exists but is empty, so the reference is valid and the next
    // call tries again.
    if (!m_bEnumerated) EnumerateChildren();
    return *m_oChildren;
}

int NetResource::ResourceType() const
{
    return m_bPrinter ? 255 : int(m_tNetRes.dwDisplayType);
}

QString NetResource::ResourceTypeName() const
{
    if (m_bPrinter) return QStringLiteral("Printer");
    static const char* const names[] = {"Generic", "Domain", "Server",    "Share",     "File",  "Group",
                                        "Network", "Root",   "AdminShare", "Directory", "Tree", "NDSContainer"};
    const quint32 t = m_tNetRes.dwDisplayType;
    // The display type is the index into the names, so their order must not change.
    // FindServerShare relies on these names, in lower case.
    if (t < sizeof(names) / sizeof(names[0])) return QString::fromLatin1(names[t]);
    return {};
}

QString NetResource::ShortName() const
{
    // "\\nas\abc" gives "abc", "\\nas" gives "nas", and a name without a backslash is returned
    // whole.
    const QString& r = m_tNetRes.lpRemoteName;
    const int i = r.lastIndexOf(QLatin1Char('\\'));
    return i < 0 ? r : r.mid(i + 1);
}

void NetResource::SetResourceRecord(const NetResourceRecord& rec)
{
    // To be set before Children() is first read, since children already kept are not dropped here.
    m_tNetRes = rec;
    m_bRoot = false;
}

void NetResource::EnumerateChildren()
{
    m_oChildren = std::make_unique<NetResources>();
    auto addChild = [this](const QString& remote, const QString& comment, quint32 displayType) {
        NetResourceRecord rec;
        rec.dwScope = 2;  // global network
        rec.dwType = 1;   // disk
        rec.dwDisplayType = displayType;
        rec.dwUsage = displayType == ndShare ? 1u : 2u;  // connectable / container
        rec.lpRemoteName = remote;
        rec.lpComment = comment;
        rec.lpProvider = SmbProviderName();
        auto child = std::make_shared<NetResource>();
        child->SetResourceRecord(rec);
        m_oChildren->Add(child);
    };

    if (m_bRoot) {
        // The top of the network: its providers.
        addChild(SmbProviderName(), QString(), ndNetwork);
        m_bEnumerated = true;
        return;
    }

    // The provider's name is only a label, so an empty container asks for the top of the network
    // instead.
    const QString container =
        m_tNetRes.dwDisplayType == ndNetwork ? QString() : m_tNetRes.lpRemoteName;
    bool ok = false;
    const QList<seam::NetResource> found = seam::network().enumerate(container, &ok);
    if (!ok) return;  // not opened: the next read asks again
    for (const seam::NetResource& r : found) {
        quint32 type = ndShare;
        // A container named like "\\nas" is a server, one like "WORKGROUP" a domain; what is no
        // container counts as a share.
        if (r.isContainer) type = r.name.startsWith(QStringLiteral("\\\\")) ? ndServer : ndDomain;
        addChild(r.name, r.comment, type);
    }
    m_bEnumerated = true;
}
